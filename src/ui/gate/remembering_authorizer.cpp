/*
 * Looks for a user the guard accepts and asks for a password only when none is at hand. Both
 * public methods run resolve(), which tries the stored responsible user, then the remembered one,
 * then the modal prompt; the flag they pass decides whether the remembered user takes part.
 */
#include "ui/gate/remembering_authorizer.h"

#include "core/pessoa/application/use_cases/user_policy_authorizer.h"
#include "ui/gate/protected_gate.h"
#include "ui/gate/usuario_pdv_reader.h"

#include <QPointer>

namespace pdv {

RememberingAuthorizer::RememberingAuthorizer(UsuarioPdvReader &reader, PasswordPrompter &prompter, QObject *parent)
    : QObject(parent), m_reader(reader), m_prompter(prompter) {}

QCoro::Task<std::optional<UsuarioPdvEntity>>
RememberingAuthorizer::authorize(std::optional<UsuarioPdvEntityStruct> responsavel,
                                 std::shared_ptr<const UserPolicyAuthorizer> guard) {
    QCoro::Task<std::optional<UsuarioPdvEntity>> found = resolve(std::move(responsavel), std::move(guard), true);
    const std::optional<UsuarioPdvEntity> user = co_await std::move(found);
    co_return user;
}

QCoro::Task<std::optional<UsuarioPdvEntity>>
RememberingAuthorizer::authorizeEachTime(std::optional<UsuarioPdvEntityStruct> responsavel,
                                         std::shared_ptr<const UserPolicyAuthorizer> guard) {
    QCoro::Task<std::optional<UsuarioPdvEntity>> found = resolve(std::move(responsavel), std::move(guard), false);
    const std::optional<UsuarioPdvEntity> user = co_await std::move(found);
    co_return user;
}

QCoro::Task<std::optional<UsuarioPdvEntity>>
RememberingAuthorizer::resolve(std::optional<UsuarioPdvEntityStruct> responsavel,
                               std::shared_ptr<const UserPolicyAuthorizer> guard, bool remember) {
    QPointer<RememberingAuthorizer> self(this);
    // The sale carries a copy of its responsible user's profile from when it was last touched; a right
    // revoked since must not pass, so the stored user decides.
    const QString id = responsavel ? responsavel->id() : QString();
    // With no responsible user, or one without an id, the search goes straight to the remembered
    // user.
    if (!id.isEmpty()) {
        QCoro::Task<std::optional<UsuarioPdvEntity>> reading = m_reader.findById(id);
        const std::optional<UsuarioPdvEntity> stored = co_await std::move(reading);
        if (!self) co_return std::nullopt;
        if (stored && guard->authorize(*stored)) co_return stored;
    }
    // The guard is asked again because each call may bring a different one: a user accepted for
    // one change may be refused for the next, and then the prompt opens.
    if (remember && m_remembered && guard->authorize(*m_remembered)) {
        const UsuarioPdvEntity earlier = *m_remembered;
        co_return earlier;
    }
    PasswordInputRenderer renderer;
    // The lambda holds its own share of the guard, which keeps it alive for as long as the prompt
    // can still check a password.
    renderer.authorizeByPassword = [guard](QString password) { return guard->authorizeByPassword(std::move(password)); };
    QCoro::Task<std::optional<UsuarioPdvEntity>> prompting = m_prompter.renderModal(std::move(renderer));
    const std::optional<UsuarioPdvEntity> typed = co_await std::move(prompting);
    // A cancelled prompt leaves the earlier remembered user in place. The typed user is returned
    // even if this object went away meanwhile; only the remembering is skipped.
    if (self && remember && typed) self->m_remembered = typed;
    co_return typed;
}

} // namespace pdv
