#pragma once

#include "shared/async/scheduler.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQmlIntegration>

#include <chrono>
#include <memory>
#include <optional>

namespace pdv {

/// The camera button's blink: each change of the owner's scan counter lights it for 1 s, and a read
/// within that second restarts the full second. The value the icon is created with is not a read.
class CameraBlinkState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(int scanCount READ scanCount WRITE setScanCount NOTIFY scanCountChanged)
    Q_PROPERTY(bool blinking READ blinking NOTIFY blinkingChanged)
public:
    static constexpr std::chrono::milliseconds kBlink{1000};

    explicit CameraBlinkState(QObject *parent = nullptr);
    ~CameraBlinkState() override;
    CameraBlinkState(const CameraBlinkState &) = delete;
    CameraBlinkState &operator=(const CameraBlinkState &) = delete;

    /// Tests run the blink on virtual time; the scheduler must outlive this object.
    void setScheduler(Scheduler *scheduler);

    [[nodiscard]] int scanCount() const { return m_scanCount; }
    void setScanCount(int count);
    [[nodiscard]] bool blinking() const { return m_blinking; }

    void classBegin() override { m_created = false; }
    void componentComplete() override { m_created = true; }

signals:
    void scanCountChanged();
    void blinkingChanged();

private:
    void setBlinking(bool blinking);
    void cancelTimer();

    std::unique_ptr<QtScheduler> m_ownScheduler;
    Scheduler *m_scheduler = nullptr;
    std::optional<Scheduler::TimerId> m_timer;
    int m_scanCount = 0;
    bool m_blinking = false;
    bool m_created = true;
};

} // namespace pdv
