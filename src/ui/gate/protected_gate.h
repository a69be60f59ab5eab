#pragma once

#include "app_kit/nav/route_pages.h"

#include <QObject>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <functional>
#include <optional>

class QQmlEngine;

namespace pdv {

class AppRouter;
class Scheduler;
class UsuarioPdvReader;

/// The password prompt's callbacks.
struct PasswordInputRenderer {
    AuthorizeByPassword authorizeByPassword;
    PinPassOnCancel onCancel;   // empty without one
};

/// Where the password is typed: a modal dialog or the "PinPass" page.
class PasswordPrompter {
public:
    virtual ~PasswordPrompter() = default;
    /// The user whose password was typed; none when the prompt was cancelled. The barrier does not close it.
    [[nodiscard]] virtual QCoro::Task<std::optional<UsuarioPdvEntity>> renderModal(PasswordInputRenderer renderer) = 0;
    /// Replaces the current page with "PinPass"; returns once the navigation is asked for.
    virtual void renderPage(PasswordInputRenderer renderer, PinPassOnSuccess onSuccess) = 0;
};

/// The prompts over the app's window: PinPassModal over every page, the "PinPass" route through the router.
class QmlPasswordPrompter final : public PasswordPrompter {
public:
    /// Without a scheduler the dialog's timers run on the event loop's.
    QmlPasswordPrompter(QQmlEngine &engine, AppRouter &router, Scheduler *scheduler = nullptr);
    [[nodiscard]] QCoro::Task<std::optional<UsuarioPdvEntity>> renderModal(PasswordInputRenderer renderer) override;
    void renderPage(PasswordInputRenderer renderer, PinPassOnSuccess onSuccess) override;

private:
    QQmlEngine &m_engine;
    AppRouter &m_router;
    Scheduler &m_scheduler;
};

/// What a protected page passes to its gate.
struct ProtectedOptions {
    std::function<bool(const UsuarioPdvEntity &)> hasPermission;
    AuthorizeByPassword authorizeByPassword;
    PinPassOnCancel onCancel;
    ProtectedRenderType renderType = ProtectedRenderType::dialog;
    PinPassOnSuccess onPageSuccess;                                  // page mode
    std::function<QCoro::Task<>(UsuarioPdvEntity)> onModalSuccess;   // dialog mode
};

/// The password gate in front of a protected page: the content shows only for a user whose profile, as the
/// local database holds it now, grants the permission; anybody else is asked for a password.
class ProtectedGate : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the protected page's model")
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
public:
    enum class Status { Checking, Authorized, Denied };
    Q_ENUM(Status)

    ProtectedGate(UsuarioPdvReader &reader, PasswordPrompter &prompter, ProtectedOptions options,
                  std::optional<UsuarioPdvEntityStruct> currentUser, QObject *parent = nullptr);

    [[nodiscard]] Status status() const { return m_status; }
    /// The user the content is built with: the one who reached the page, or the one who typed a password.
    [[nodiscard]] const std::optional<UsuarioPdvEntityStruct> &currentUser() const { return m_currentUser; }

    /// A new user for the page: the same one by value changes nothing; another one checks again.
    void setCurrentUser(std::optional<UsuarioPdvEntityStruct> user);
    /// The first check, once the view is laid out.
    Q_INVOKABLE void start();
    [[nodiscard]] QCoro::Task<> checkAccess();

signals:
    void statusChanged();

private:
    [[nodiscard]] QCoro::Task<bool> currentUserMayPass();
    void setStatus(Status status);

    UsuarioPdvReader &m_reader;
    PasswordPrompter &m_prompter;
    ProtectedOptions m_options;
    std::optional<UsuarioPdvEntityStruct> m_currentUser;
    Status m_status = Status::Checking;
    bool m_started = false;
};

} // namespace pdv
