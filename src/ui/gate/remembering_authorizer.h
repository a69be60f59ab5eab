#pragma once

#include "backend/schema/structs/pessoa_structs.h"
#include "core/pessoa/domain/entities/usuario_pdv_entity.h"

#include <QObject>
#include <qcorotask.h>

#include <memory>
#include <optional>

namespace pdv {

class PasswordPrompter;
class UserPolicyAuthorizer;
class UsuarioPdvReader;

/// Finds who may make a guarded change inside one dialog: the sale's responsible user, as the local
/// database holds them now, when the guard accepts them; else the user whose password the dialog took
/// earlier, when the guard accepts them; else whoever types a password now, who is then remembered in
/// place of any earlier one. Lives as long as its dialog.
class RememberingAuthorizer : public QObject {
    Q_OBJECT
public:
    RememberingAuthorizer(UsuarioPdvReader &reader, PasswordPrompter &prompter, QObject *parent = nullptr);

    /// The user, or none when the password prompt was cancelled.
    [[nodiscard]] QCoro::Task<std::optional<UsuarioPdvEntity>>
    authorize(std::optional<UsuarioPdvEntityStruct> responsavel, std::shared_ptr<const UserPolicyAuthorizer> guard);
    /// The responsible user, else a password every time: the remembered user is neither read nor set.
    [[nodiscard]] QCoro::Task<std::optional<UsuarioPdvEntity>>
    authorizeEachTime(std::optional<UsuarioPdvEntityStruct> responsavel, std::shared_ptr<const UserPolicyAuthorizer> guard);

    [[nodiscard]] const std::optional<UsuarioPdvEntity> &remembered() const { return m_remembered; }

private:
    [[nodiscard]] QCoro::Task<std::optional<UsuarioPdvEntity>>
    resolve(std::optional<UsuarioPdvEntityStruct> responsavel, std::shared_ptr<const UserPolicyAuthorizer> guard,
            bool remember);

    UsuarioPdvReader &m_reader;
    PasswordPrompter &m_prompter;
    std::optional<UsuarioPdvEntity> m_remembered;
};

} // namespace pdv
