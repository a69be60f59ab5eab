#pragma once

#include "app_kit/nav/route_pages.h"
#include "ui/gate/pin_entry.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <chrono>
#include <optional>

namespace pdv {

/// The password dialog: one check at a time, four digits at most, and the user of the passed check as
/// its answer. A close without onCancel answers nothing.
class PinPassDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the password prompt")
    Q_PROPERTY(pdv::PinEntry *pin READ pin CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString shownError READ shownError NOTIFY errorChanged)
public:
    static constexpr std::chrono::milliseconds kFailureShown{600};

    PinPassDialogModel(AuthorizeByPassword authorizeByPassword, PinPassOnCancel onCancel, Scheduler &scheduler,
                       QObject *parent = nullptr);
    ~PinPassDialogModel() override;

    [[nodiscard]] PinEntry *pin() { return &m_pin; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool error() const { return m_error; }
    /// The line under the PIN: a failed check's text, from the failure until the next try's first digit.
    [[nodiscard]] QString shownError() const;
    /// The dialog's answer; none when it was closed or went away without a passed check.
    [[nodiscard]] QFuture<std::optional<UsuarioPdvEntity>> result() { return m_result.future(); }

    /// A keypad key: nothing while a check runs or once four digits are in.
    Q_INVOKABLE void pressDigit(const QString &digit);
    /// The close cross.
    Q_INVOKABLE void closePressed();
    /// Closes with no user; what an onCancel callback calls when it lets the dialog go.
    Q_INVOKABLE void dismiss() { finish(std::nullopt); }
    /// The completion handler; tests await it.
    [[nodiscard]] QCoro::Task<> onPinCompleted();
    [[nodiscard]] QCoro::Task<> closePressedAsync();

signals:
    void busyChanged();
    void errorChanged();
    void shakeRequested();
    void shakeStopped();
    /// The dialog should close.
    void closeRequested();

private:
    void finish(std::optional<UsuarioPdvEntity> user);
    void setBusy(bool busy);
    void onFail(const QString &message);

    AuthorizeByPassword m_authorizeByPassword;
    PinPassOnCancel m_onCancel;
    Scheduler &m_scheduler;
    PinEntry m_pin;
    bool m_busy = false;
    bool m_error = false;
    bool m_finished = false;
    std::optional<QString> m_errorText;
    QPromise<std::optional<UsuarioPdvEntity>> m_result;
};

} // namespace pdv
