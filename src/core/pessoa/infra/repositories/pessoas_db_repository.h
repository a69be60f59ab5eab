#pragma once

#include "core/pessoa/domain/ports/pessoas_repository_contract.h"
#include "core/pessoa/infra/models/usuario_pdv_row.h"

#include <QHash>
#include <QStringList>

#include <memory>

namespace pdv {

class AppDatabase;
namespace sql {
class Connection;
}

/// The people registry over the local database; holds the database and nothing else. Users and
/// profiles are read fresh on every call: nothing is cached. No read filters by company or deletion
/// time.
class PessoasDbRepository final : public PessoasRepositoryContract {
public:
    explicit PessoasDbRepository(std::shared_ptr<AppDatabase> database);

    /// Reads every user and compares each stored password with the typed one byte for byte, in time
    /// that does not depend on where they differ; the comparison is exact (no trimming, no case folding).
    /// A user row that can't be read is logged and left out. Held by several users, the password names
    /// the one of them that is active, if only one is; otherwise it names nobody ("Senha não identifica um
    /// único usuário"). The active flag of the user found is left to the policies.
    [[nodiscard]] QCoro::Task<std::optional<UsuarioPdvEntity>> getUsuarioPdvByPassword(QString password) override;
    /// Whether an active user other than `exceptId` holds the password, compared as the PIN check compares
    /// it; unreadable rows are left out.
    [[nodiscard]] QCoro::Task<bool> isPasswordUsedByAnotherActiveUsuario(QString password, QString exceptId);
    /// Ordered by nome; "%" and "_" in the search match themselves. A user whose profile is missing fails
    /// the whole list with "PerfilPdv <id> não encontrado".
    [[nodiscard]] QCoro::Task<ReadList<UsuarioPdvEntity>> findManyUsuariosPdv(
        std::optional<QString> search) override;
    /// In the order of the profile loading (first appearance, no ordering clause).
    [[nodiscard]] QCoro::Task<std::vector<PerfilPdvEntity>> findManyPerfisPdv() override;

    /// The user with its profile and the profile's means; a user whose profile has none is found with an
    /// empty list. No user, or a user whose profile row is missing: "UsuarioPdv não encontrado".
    [[nodiscard]] QCoro::Task<UsuarioPdvRow> getUsuarioPdvRowById(QString id);
    /// None for a none or empty id, without a query; otherwise getUsuarioPdvRowById, failure included,
    /// except that a user row that can't be read is logged and not found.
    [[nodiscard]] QCoro::Task<std::optional<UsuarioPdvRow>> getUsuarioPdvRowByIdOrNull(std::optional<QString> id);
    /// The users of the ids that are found, read as getUsuarioPdvRowById reads one; ids without a user
    /// are absent. No ids: an empty map without a query.
    [[nodiscard]] QCoro::Task<QHash<QString, UsuarioPdvRow>> fetchUsuariosPdvMap(QStringList ids);
    /// fetchUsuariosPdvMap on a connection already in use, for reads that must run inside a transaction.
    [[nodiscard]] QHash<QString, UsuarioPdvRow> usuariosPdvMap(sql::Connection &c, const QStringList &ids) const;

private:
    /// Every user row that can be read; the others are logged and left out.
    [[nodiscard]] std::vector<UsuarioPdvData> usuariosLegiveis(sql::Connection &c) const;
    /// Every profile, or those of the given ids, each with the means that are stored with their fiscal
    /// form, in the order in which the profiles first appear.
    [[nodiscard]] std::vector<PerfilPdvRow> loadPerfis(sql::Connection &c, const std::optional<QStringList> &ids) const;
    /// The users of the ids with their profiles, in the order they first come; a user without its profile
    /// row is left out.
    [[nodiscard]] std::vector<UsuarioPdvRow> usuariosComPerfil(sql::Connection &c, const QStringList &ids) const;
    /// One of them; none: "UsuarioPdv não encontrado".
    [[nodiscard]] UsuarioPdvRow usuarioComPerfil(sql::Connection &c, const QString &id) const;

    std::shared_ptr<AppDatabase> m_db;
};

} // namespace pdv
