/*
 * Hooks the engine's creation signal and takes two one-time timestamps from the first window it
 * delivers. An event filter on the window writes the first, when the window is exposed. The second
 * takes two steps in each frame: the scene is checked during the sync, and the time is written at
 * the swap that follows. The shared flags keep each mark to a single line.
 */
#include "app/startup_trace.h"

#include <QEvent>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <memory>

namespace pdv {

namespace {

// Seconds and nanoseconds join in one 64-bit count: 2 s and 5 ns give 2000000005.
long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// Depth-first search that stops at an invisible item, so a match under a hidden parent doesn't
// count.
bool showsItemNamed(const QQuickItem *item, const QString &name) {
    if (!item->isVisible()) return false;
    if (item->objectName() == name) return true;
    const auto children = item->childItems();
    for (const QQuickItem *child : children) {
        if (showsItemNamed(child, name)) return true;
    }
    return false;
}

class ExposeWatch final : public QObject {
public:
    explicit ExposeWatch(QWindow *window) : QObject(window) { window->installEventFilter(this); }

protected:
    // Returns false so that the window still handles the event; deletion is deferred because the
    // filter is running inside its own object.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            std::fprintf(stderr, "pdv-startup mapped %lld\n", monotonicNs());
            std::fflush(stderr);
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

} // namespace

void traceStartUp(QQmlApplicationEngine &engine, const QString &contentName) {
    if (qEnvironmentVariableIsEmpty("PDV_STARTUP_TRACE")) return;
    auto traced = std::make_shared<bool>(false);
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &engine, [traced, contentName](QObject *object) {
        auto *window = qobject_cast<QQuickWindow *>(object);
        if (!window || *traced) return;
        *traced = true;
        new ExposeWatch(window);
        // The scene is read while the GUI thread waits for the sync; the frame is timed once it is swapped.
        auto inFrame = std::make_shared<std::atomic<bool>>(false);
        auto done = std::make_shared<std::atomic<bool>>(false);
        QObject::connect(
            window, &QQuickWindow::beforeSynchronizing, window,
            [window, inFrame, contentName] {
                if (!*inFrame && (contentName.isEmpty() || showsItemNamed(window->contentItem(), contentName))) {
                    *inFrame = true;
                }
            },
            Qt::DirectConnection);
        // Direct, so the time is read on the thread that swapped, without a wait in the GUI
        // thread's event queue.
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [inFrame, done] {
                if (*inFrame && !done->exchange(true)) {
                    std::fprintf(stderr, "pdv-startup content %lld\n", monotonicNs());
                    std::fflush(stderr);
                }
            },
            Qt::DirectConnection);
    });
}

} // namespace pdv
