/*
 * Holds the shared router plumbing: a location's path, query building, deferred navigation, and
 * the access point for code outside pages. `init` must run before `instance`, which throws without
 * a router; `context` and `getCurrentBaseRoute` go through it and throw too. `overlayOrNull`
 * checks the same pointer itself and answers null instead.
 */
#include "app_kit/app_router.h"

#include "shared/errors/errors.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

namespace pdv {

QString Router::currentPath() const {
    return QUrl(currentLocation()).path();
}

Router::QueryParameters withoutNulls(std::initializer_list<std::pair<QString, std::optional<QString>>> parameters) {
    Router::QueryParameters out;
    for (const auto &[key, value] : parameters) {
        // Only absent values are dropped: a present but empty text stays, and a repeated key keeps
        // its last present value.
        if (value) out.insert(key, *value);
    }
    return out;
}

void navigateLater(Router &router, std::function<void(Router &)> navigation) {
    // The router is the call's context: a router gone before the queue turns drops the call.
    QMetaObject::invokeMethod(
        &router, [&router, navigation = std::move(navigation)] { navigation(router); }, Qt::QueuedConnection);
}

void AppRouter::init(Router *router) {
    // A second call changes nothing and emits nothing while the kept router lives.
    if (m_router || !router) return;
    m_router = router;
    connect(router, &Router::rootWindowChanged, this, &AppRouter::overlayChanged);
    // The window may already exist, its own signal sent before this connection.
    Q_EMIT overlayChanged();
}

Router &AppRouter::instance() const {
    if (!m_router) {
        throw ValidationDomainError(
            QStringLiteral("Router global está indefinido, chame o método init antes de utiliza-lo"));
    }
    return *m_router;
}

QQuickWindow &AppRouter::context() const {
    QQuickWindow *window = instance().rootWindow();
    if (!window) throw ValidationDomainError(QStringLiteral("Context no router global está indefinido"));
    return *window;
}

QQuickItem *AppRouter::overlayOrNull() const noexcept {
    if (!m_router) return nullptr;
    QQuickWindow *window = m_router->rootWindow();
    if (!window) return nullptr;
    // An ApplicationWindow's overlay holds the popups; what goes there covers pages and dialogs alike.
    if (auto *overlay = qobject_cast<QQuickItem *>(window->property("overlay").value<QObject *>())) return overlay;
    // A window without an overlay property ends up here.
    return window->contentItem();
}

QString AppRouter::getCurrentBaseRoute() const {
    return instance().currentPath();
}

} // namespace pdv
