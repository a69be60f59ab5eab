#include "core/pessoa/infra/repositories/pessoas_db_repository.h"

#include "core/pessoa/application/pessoa_mapper.h"
#include "database/local_db/app_database.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "shared/sql/query.h"
#include "shared/sql/row_omissions.h"
#include "shared/sql/search_fold.h"

#include <QSet>

namespace pdv {

namespace {

/// At most this many ids are bound in one IN list, well below SQLite's limit on bound values.
constexpr qsizetype kPessoaIdsPerQuery = 500;

const QString kPessoaPerfilTable = QStringLiteral("perfil_pdv");
const QString kPessoaAcessoTable = QStringLiteral("perfil_pdv_acesso_meios_pagamento_map");
const QString kPessoaMeioTable = QStringLiteral("meio_pagamento");
const QString kPessoaFormaTable = QStringLiteral("forma_pagamento_fiscal");

/// Whether two secrets hold the same bytes, looking at every byte of the longer one whatever they hold,
/// so that the time taken tells nothing of where they differ.
bool samePasswordBytes(const QByteArray &a, const QByteArray &b) {
    const qsizetype length = std::max(a.size(), b.size());
    unsigned difference = a.size() == b.size() ? 0U : 1U;
    for (qsizetype i = 0; i < length; ++i) {
        const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : 0);
        const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : 0);
        difference |= unsigned(x ^ y);
    }
    return difference == 0;
}

/// The left joins from a profile to its granted means and their fiscal forms; the grants themselves are
/// not read.
void joinPerfilMeios(AppDatabase &db, std::vector<sql::Join> &joins) {
    joins.push_back(sql::Join{&db.perfilPdvAcessoMeiosPagamentoMap().info(), kPessoaAcessoTable,
                              sql::ColumnRef(kPessoaPerfilTable, QStringLiteral("id")),
                              QStringLiteral("perfil_pdv_id"), false});
    joins.push_back(sql::Join{&db.meioPagamento().info(), kPessoaMeioTable,
                              sql::ColumnRef(kPessoaAcessoTable, QStringLiteral("meio_pagamento_nome")),
                              QStringLiteral("nome"), true});
    joins.push_back(sql::Join{&db.formaPagamentoFiscal().info(), kPessoaFormaTable,
                              sql::ColumnRef(kPessoaMeioTable, QStringLiteral("forma_pagamento_fiscal_ref")),
                              QStringLiteral("nome"), true});
}

/// The means of one joined row: only when the row reached both the means and its fiscal form.
std::optional<MeioPagamentoRow> joinedMeioPagamento(AppDatabase &db, const sql::SqlRow &row) {
    if (row.at(kPessoaMeioTable + QStringLiteral(".id")).isNull()) return std::nullopt;
    if (row.at(kPessoaFormaTable + QStringLiteral(".nome")).isNull()) return std::nullopt;
    return MeioPagamentoRow{db.meioPagamento().map(row, kPessoaMeioTable),
                            db.formaPagamentoFiscal().map(row, kPessoaFormaTable)};
}

/// The ids without repeats, in parts small enough for one query each: an id repeated in two parts would
/// read its rows twice.
std::vector<QStringList> pessoaIdChunks(QStringList ids) {
    ids.removeDuplicates();
    std::vector<QStringList> out;
    for (qsizetype i = 0; i < ids.size(); i += kPessoaIdsPerQuery) out.push_back(ids.mid(i, kPessoaIdsPerQuery));
    return out;
}

sql::SqlParams pessoaIdParams(const QStringList &ids) {
    sql::SqlParams params;
    params.reserve(size_t(ids.size()));
    for (const QString &id : ids) params.emplace_back(id);
    return params;
}

} // namespace

PessoasDbRepository::PessoasDbRepository(std::shared_ptr<AppDatabase> database) : m_db(std::move(database)) {}

std::vector<PerfilPdvRow> PessoasDbRepository::loadPerfis(sql::Connection &c,
                                                          const std::optional<QStringList> &ids) const {
    sql::SelectQuery query;
    query.table = &m_db->perfilPdv().info();
    query.distinct = false;
    joinPerfilMeios(*m_db, query.joins);

    std::vector<PerfilPdvRow> perfis;
    QHash<QString, size_t> position;
    // A payment means that can't be read is left out of every profile that grants it, not the profile
    // with it: the operator still pays with the others. A profile that can't be read is left out, and
    // its users are listed as those whose profile is missing.
    sql::RowOmissions meiosOmitidos(kPessoaMeioTable);
    sql::RowOmissions perfisOmitidos(kPessoaPerfilTable);
    QSet<QString> perfisIlegiveis;
    const auto collect = [&](const std::vector<sql::SqlRow> &rows) {
        for (const sql::SqlRow &row : rows) {
            // A profile's columns are read once, from its first row; the others only add means.
            const QString id = row.at(kPessoaPerfilTable + QStringLiteral(".id")).toText();
            if (perfisIlegiveis.contains(id)) continue;
            auto at = position.constFind(id);
            if (at == position.constEnd()) {
                auto perfil = perfisOmitidos.tryReadRow(id, [&] { return m_db->perfilPdv().map(row, kPessoaPerfilTable); });
                if (!perfil) {
                    perfisIlegiveis.insert(id);
                    continue;
                }
                at = position.insert(id, perfis.size());
                perfis.push_back(PerfilPdvRow{std::move(*perfil), {}});
            }
            const QString meioId = row.at(kPessoaMeioTable + QStringLiteral(".id")).toText();
            auto meio = meiosOmitidos.tryReadRow(meioId, [&] { return joinedMeioPagamento(*m_db, row); });
            if (meio && *meio) perfis[*at].meiosPagamento.push_back(std::move(**meio));
        }
    };
    if (!ids) {
        collect(query.run(c));
        return perfis;
    }
    for (const QStringList &part : pessoaIdChunks(*ids)) {
        query.where = sql::ColumnRef(kPessoaPerfilTable, QStringLiteral("id")).isIn(pessoaIdParams(part));
        collect(query.run(c));
    }
    return perfis;
}

std::vector<UsuarioPdvRow> PessoasDbRepository::usuariosComPerfil(sql::Connection &c, const QStringList &ids) const {
    const QString usuario = QStringLiteral("usuario_pdv");
    // Made once: every sale read back asks for its users.
    static const sql::StatementsByCount statements = [this, &usuario] {
        sql::SelectQuery query;
        query.table = &m_db->usuarioPdv().info();
        query.distinct = false;
        query.joins.push_back(sql::Join{&m_db->perfilPdv().info(), kPessoaPerfilTable,
                                        sql::ColumnRef(usuario, QStringLiteral("perfil_pdv_id")), QStringLiteral("id"),
                                        true});
        joinPerfilMeios(*m_db, query.joins);
        // A user without its profile row is not found: there is no profile to check its permissions by.
        return sql::StatementsByCount(query.sql() + QStringLiteral(" WHERE (") +
                                          sql::ColumnRef(usuario, QStringLiteral("id")).sql() + QStringLiteral(" IN ("),
                                      QStringLiteral(")) AND (") +
                                          (!sql::ColumnRef(kPessoaPerfilTable, QStringLiteral("id")).isNull()).sql() +
                                          u')');
    }();

    std::vector<UsuarioPdvRow> usuarios;
    QHash<QString, size_t> position;
    for (const QStringList &part : pessoaIdChunks(ids)) {
        for (const sql::SqlRow &row : c.select(statements.forCount(int(part.size())), pessoaIdParams(part))) {
            const QString id = row.at(usuario + QStringLiteral(".id")).toText();
            auto at = position.constFind(id);
            if (at == position.constEnd()) {
                at = position.insert(id, usuarios.size());
                usuarios.push_back(UsuarioPdvRow{m_db->usuarioPdv().map(row, usuario),
                                                 PerfilPdvRow{m_db->perfilPdv().map(row, kPessoaPerfilTable), {}}});
            }
            if (auto meio = joinedMeioPagamento(*m_db, row)) {
                usuarios[*at].perfilPdv.meiosPagamento.push_back(std::move(*meio));
            }
        }
    }
    return usuarios;
}

std::vector<UsuarioPdvData> PessoasDbRepository::usuariosLegiveis(sql::Connection &c) const {
    // A row the sync left unreadable (a null where a value is required) is logged and left out: one such
    // row must not turn every operator away.
    sql::RowOmissions omissions(QStringLiteral("usuario_pdv"));
    std::vector<UsuarioPdvData> usuarios;
    for (const sql::SqlRow &row : m_db->usuarioPdv().info().select(c, QString(), {})) {
        if (auto usuario = omissions.tryRead(row, [&] { return m_db->usuarioPdv().map(row); }))
            usuarios.push_back(std::move(*usuario));
    }
    return usuarios;
}

QCoro::Task<std::optional<UsuarioPdvEntity>> PessoasDbRepository::getUsuarioPdvByPassword(QString password) {
    return m_db->run([this, password = std::move(password)](sql::Connection &c) -> std::optional<UsuarioPdvEntity> {
        const QByteArray typed = password.toUtf8();
        std::vector<UsuarioPdvData> matches;
        // Every stored password is compared, also after a match, so that the time taken does not tell
        // how many users come before the one that matched.
        for (UsuarioPdvData &usuario : usuariosLegiveis(c)) {
            if (samePasswordBytes(usuario.password.toUtf8(), typed)) matches.push_back(std::move(usuario));
        }
        if (matches.empty()) return std::nullopt;
        if (matches.size() > 1) {
            // An inactive user may keep a PIN that an active one took since: the active one is meant.
            std::vector<UsuarioPdvData> ativos;
            for (const UsuarioPdvData &usuario : matches) {
                if (usuario.ativo) ativos.push_back(usuario);
            }
            if (ativos.size() == 1) {
                matches = std::move(ativos);
            } else {
                QStringList ids;
                for (const UsuarioPdvData &usuario : matches) ids << usuario.id;
                LogService::w(QStringLiteral("(PESSOA): A senha digitada pertence a %1 usuários (%2); nenhum foi aceito.")
                                  .arg(matches.size())
                                  .arg(ids.join(QStringLiteral(", "))));
                throw PermissionError(QStringLiteral("Senha não identifica um único usuário"));
            }
        }
        UsuarioPdvData usuario = std::move(matches.front());
        std::vector<PerfilPdvRow> perfis = loadPerfis(c, QStringList{usuario.perfilPdvId});
        if (perfis.empty()) throw NotFoundDomainError(QStringLiteral("PerfilPdv não encontrado"));
        return PessoaMapper::usuarioPdvFromRowToEntity(UsuarioPdvRow{std::move(usuario), std::move(perfis.front())});
    });
}

QCoro::Task<bool> PessoasDbRepository::isPasswordUsedByAnotherActiveUsuario(QString password, QString exceptId) {
    return m_db->run([this, password = std::move(password), exceptId = std::move(exceptId)](sql::Connection &c) {
        const QByteArray typed = password.toUtf8();
        bool emUso = false;
        // Compared with every user, whatever came before, as the PIN check does.
        for (const UsuarioPdvData &usuario : usuariosLegiveis(c)) {
            const bool mesma = samePasswordBytes(usuario.password.toUtf8(), typed);
            emUso |= mesma && usuario.ativo && usuario.id != exceptId;
        }
        return emUso;
    });
}

QCoro::Task<ReadList<UsuarioPdvEntity>> PessoasDbRepository::findManyUsuariosPdv(std::optional<QString> search) {
    return m_db->run([this, search = std::move(search)](sql::Connection &c) {
        QString tail;
        sql::SqlParams params;
        if (search && !search->trimmed().isEmpty()) {
            const sql::Condition nome = sql::foldedContains(QStringLiteral("\"nome\""), *search);
            tail = QStringLiteral("WHERE ") + nome.sql() + u' ';
            params = nome.params();
        }
        tail += QStringLiteral("ORDER BY \"nome\" ASC");
        sql::RowOmissions omissions(QStringLiteral("usuario_pdv"));
        std::vector<UsuarioPdvData> usuarios;
        for (const sql::SqlRow &row : m_db->usuarioPdv().info().select(c, tail, params)) {
            if (auto usuario = omissions.tryRead(row, [&] { return m_db->usuarioPdv().map(row); }))
                usuarios.push_back(std::move(*usuario));
        }

        QStringList perfilIds;
        QSet<QString> seen;
        for (const UsuarioPdvData &usuario : usuarios) {
            if (!seen.contains(usuario.perfilPdvId)) {
                seen.insert(usuario.perfilPdvId);
                perfilIds << usuario.perfilPdvId;
            }
        }
        QHash<QString, PerfilPdvRow> perfis;
        if (!perfilIds.isEmpty()) {
            for (PerfilPdvRow &perfil : loadPerfis(c, perfilIds)) {
                const QString id = perfil.perfilPdv.id;
                perfis.insert(id, std::move(perfil));
            }
        }

        ReadList<UsuarioPdvEntity> out;
        out.reserve(usuarios.size());
        for (const UsuarioPdvData &usuario : usuarios) {
            const auto perfil = perfis.constFind(usuario.perfilPdvId);
            if (perfil == perfis.constEnd()) {
                // Sync can bring a user before their profile. Listing them with a profile that grants
                // nothing keeps every other user reachable, and gives nobody a right by accident.
                LogService::w(QStringLiteral("(PESSOA): o perfil %1 do usuário %2 não está na base; "
                                             "listado sem permissões.")
                                  .arg(usuario.perfilPdvId, usuario.id));
                out.push_back(PessoaMapper::usuarioPdvFromRowToEntity(UsuarioPdvRow{usuario, PerfilPdvRow{}}));
                continue;
            }
            auto entity = omissions.tryReadRow(
                usuario.id, [&] { return PessoaMapper::usuarioPdvFromRowToEntity(UsuarioPdvRow{usuario, *perfil}); });
            if (entity) out.push_back(std::move(*entity));
        }
        out.omitted = omissions.count();
        return out;
    });
}

QCoro::Task<std::vector<PerfilPdvEntity>> PessoasDbRepository::findManyPerfisPdv() {
    return m_db->run([this](sql::Connection &c) {
        std::vector<PerfilPdvEntity> out;
        for (const PerfilPdvRow &perfil : loadPerfis(c, std::nullopt)) {
            out.push_back(PessoaMapper::perfilPdvFromRowToEntity(perfil));
        }
        return out;
    });
}

UsuarioPdvRow PessoasDbRepository::usuarioComPerfil(sql::Connection &c, const QString &id) const {
    std::vector<UsuarioPdvRow> rows = usuariosComPerfil(c, QStringList{id});
    if (rows.empty()) throw NotFoundDomainError(QStringLiteral("UsuarioPdv não encontrado"));
    return std::move(rows.front());
}

QCoro::Task<UsuarioPdvRow> PessoasDbRepository::getUsuarioPdvRowById(QString id) {
    return m_db->run([this, id = std::move(id)](sql::Connection &c) { return usuarioComPerfil(c, id); });
}

QCoro::Task<std::optional<UsuarioPdvRow>> PessoasDbRepository::getUsuarioPdvRowByIdOrNull(std::optional<QString> id) {
    if (!id || id->isEmpty()) return sql::detail::readyTask<std::optional<UsuarioPdvRow>>(std::nullopt);
    return m_db->run([this, id = *id](sql::Connection &c) -> std::optional<UsuarioPdvRow> {
        // The session's user decides what may be done: a row that can't be read is logged and counts as no
        // user, so the operator is asked for a PIN rather than left with an error.
        sql::RowOmissions omissions(QStringLiteral("usuario_pdv"), sql::RowOmissions::Reading::Record);
        auto rows = omissions.tryReadRow(id, [&] { return usuariosComPerfil(c, QStringList{id}); });
        if (!rows || rows->empty()) throw NotFoundDomainError(QStringLiteral("UsuarioPdv não encontrado"));
        return std::move(rows->front());
    });
}

QCoro::Task<QHash<QString, UsuarioPdvRow>> PessoasDbRepository::fetchUsuariosPdvMap(QStringList ids) {
    if (ids.isEmpty()) return sql::detail::readyTask(QHash<QString, UsuarioPdvRow>());
    return m_db->run([this, ids = std::move(ids)](sql::Connection &c) { return usuariosPdvMap(c, ids); });
}

QHash<QString, UsuarioPdvRow> PessoasDbRepository::usuariosPdvMap(sql::Connection &c, const QStringList &ids) const {
    QHash<QString, UsuarioPdvRow> out;
    if (ids.isEmpty()) return out;
    for (UsuarioPdvRow &row : usuariosComPerfil(c, ids)) {
        const QString id = row.usuarioPdv.id;
        out.insert(id, std::move(row));
    }
    return out;
}

} // namespace pdv
