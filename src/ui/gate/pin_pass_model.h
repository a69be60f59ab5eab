#pragma once

#include "app_kit/nav/route_pages.h"
#include "ui/gate/pin_entry.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <chrono>
#include <optional>

namespace pdv {

class Router;

/// The password page ("PinPass"): the typed PIN goes to authorizeByPassword and the user it returns to
/// onSuccess. Keys never wait for a check, so every completion runs its own check with the whole text.
class PinPassModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(pdv::PinEntry *pin READ pin CONSTANT)
    Q_PROPERTY(bool error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString shownError READ shownError NOTIFY errorChanged)
public:
    static constexpr std::chrono::milliseconds kFailureShown{500};

    PinPassModel(PinPassParams params, Router &router, Scheduler &scheduler, QObject *parent = nullptr);

    [[nodiscard]] PinEntry *pin() { return &m_pin; }
    [[nodiscard]] bool error() const { return m_error; }
    /// The line under the PIN: empty unless a failure is being shown.
    [[nodiscard]] QString shownError() const;

    Q_INVOKABLE void pressDigit(const QString &digit) { m_pin.append(digit); }
    Q_INVOKABLE void back();
    /// The completion handler; tests await it.
    [[nodiscard]] QCoro::Task<> onPasswordTyped();
    [[nodiscard]] QCoro::Task<> backAsync();

signals:
    void errorChanged();
    /// The PIN field shakes from the start; shakeStopped ends it.
    void shakeRequested();
    void shakeStopped();

private:
    void onFail(const QString &message);

    PinPassParams m_params;
    Router &m_router;
    Scheduler &m_scheduler;
    PinEntry m_pin;
    bool m_error = false;
    std::optional<QString> m_errorText;
};

} // namespace pdv
