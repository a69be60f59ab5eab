/*
 * Reads payments from the local database, joined to their means and to the fiscal form the means
 * names, and nests the flat rows into row structs. The payment query runs on a connection the
 * caller hands in and leaves the users empty; the read by sale then collects the user ids from
 * those rows and resolves them in one lookup on the same connection. Joins and mappers share the
 * aliases below, so a renamed alias has to change in both.
 */
#include "core/pagamento/infra/repositories/pagamento_db_repository.h"

#include "core/pessoa/infra/repositories/pessoas_db_repository.h"
#include "core/shared/application/app_database_source.h"
#include "database/local_db/app_database.h"
#include "shared/errors/errors.h"
#include "shared/sql/query.h"

namespace pdv {

namespace {
// The payment query sets no alias, so the table's own name is the prefix of its columns in the
// conditions and in the mapped row.
const QString kPagamento = QStringLiteral("pagamento");
const QString kMeioAlias = QStringLiteral("meio");
const QString kFormaAlias = QStringLiteral("forma");
} // namespace

PagamentoDbRepository::PagamentoDbRepository(std::shared_ptr<AppDatabase> database,
                                             std::shared_ptr<PessoasDbRepository> pessoas)
    : m_db(std::move(database)), m_pessoas(std::move(pessoas)) {}

std::vector<PagamentoRow> PagamentoDbRepository::pagamentosComMeio(sql::Connection &c, const QString &vendaId) const {
    return pagamentosComMeioDasVendas(c, QStringList{vendaId});
}

std::vector<PagamentoRow> PagamentoDbRepository::pagamentosComMeioDasVendas(sql::Connection &c,
                                                                           const QStringList &vendaIds) const {
    // Made once: the read-back of every sale runs it.
    static const sql::StatementsByCount statements = [this] {
        // The lambda runs on the first call and its result serves later calls on other instances
        // too, so the text must not depend on one sale, connection or repository.
        sql::SelectQuery query;
        query.table = &m_db->pagamento().info();
        query.distinct = false;
        query.joins.push_back(sql::Join{&m_db->meioPagamento().info(), kMeioAlias,
                                        sql::ColumnRef(kPagamento, QStringLiteral("meio_pagamento_id")),
                                        QStringLiteral("id"), true});
        query.joins.push_back(sql::Join{&m_db->formaPagamentoFiscal().info(), kFormaAlias,
                                        sql::ColumnRef(kMeioAlias, QStringLiteral("forma_pagamento_fiscal_ref")),
                                        QStringLiteral("nome"), true});
        // The statement is cut around its list of ids: the head ends at "IN (" and the tail closes
        // the list and sorts by data_criacao. What varies between calls is the number of ids.
        return sql::StatementsByCount(
            query.sql() + QStringLiteral(" WHERE ") + sql::ColumnRef(kPagamento, QStringLiteral("venda_id")).sql() +
                QStringLiteral(" IN ("),
            QStringLiteral(") ORDER BY ") + sql::ColumnRef(kPagamento, QStringLiteral("data_criacao")).asc().sql);
    }();
    // With 1200 sales the loop runs three statements, of 500, 500 and 200 ids. The sort holds
    // within one statement, so beyond 500 sales the result as a whole is not in date order, though
    // a sale's own payments are. An id repeated in two slices would bring its payments twice. No
    // ids means no statement and an empty result.
    constexpr qsizetype slice = 500;
    std::vector<PagamentoRow> out;
    for (qsizetype start = 0; start < vendaIds.size(); start += slice) {
        sql::SqlParams ids;
        for (qsizetype i = start; i < std::min(vendaIds.size(), start + slice); ++i) ids.emplace_back(vendaIds.at(i));
        for (const sql::SqlRow &row : c.select(statements.forCount(int(ids.size())), ids)) {
            PagamentoRow pagamento;
            pagamento.pagamento = m_db->pagamento().map(row, kPagamento);
            // A null joined id means that the registry has no such means. The payment is kept, and
            // its stored reference is copied over so that it still tells which means was used.
            if (!row.at(kMeioAlias + QStringLiteral(".id")).isNull()) {
                pagamento.meioPagamento.meioPagamento = m_db->meioPagamento().map(row, kMeioAlias);
            } else {
                pagamento.meioPagamento.meioPagamento.id = pagamento.pagamento.meioPagamentoId;
            }
            // Tested apart from the means, because a means that is found can still name a fiscal
            // form that is not; the form then stays default-constructed.
            if (!row.at(kFormaAlias + QStringLiteral(".nome")).isNull()) {
                pagamento.meioPagamento.formaPagamentoFiscal = m_db->formaPagamentoFiscal().map(row, kFormaAlias);
            }
            out.push_back(std::move(pagamento));
        }
    }
    return out;
}

QCoro::Task<std::vector<PagamentoRow>> PagamentoDbRepository::fetchPagamentosCompletosByVendaId(QString vendaId) {
    return m_db->run([this, &vendaId](sql::Connection &c) {
        std::vector<PagamentoRow> pagamentos = pagamentosComMeio(c, vendaId);
        // Takers and cancellers go into one list, so a single lookup serves both roles. The same
        // id may be in it more than once.
        QStringList ids;
        for (const PagamentoRow &p : pagamentos) {
            ids << p.pagamento.realizadoPorId;
            // An empty canceller id counts as not cancelled: it is not looked up, and canceladoPor
            // stays without a value.
            if (p.pagamento.canceladoPorId && !p.pagamento.canceladoPorId->isEmpty()) ids << *p.pagamento.canceladoPorId;
        }
        const QHash<QString, UsuarioPdvRow> usuarios = m_pessoas->usuariosPdvMap(c, ids);
        for (PagamentoRow &p : pagamentos) {
            const auto realizadoPor = usuarios.constFind(p.pagamento.realizadoPorId);
            p.realizadoPor =
                realizadoPor == usuarios.constEnd() ? usuarioPdvAusente(p.pagamento.realizadoPorId) : *realizadoPor;
            // A canceller gone from the registry keeps its stored id too: left out, the payment would be
            // written back without it.
            if (p.pagamento.canceladoPorId && !p.pagamento.canceladoPorId->isEmpty()) {
                const auto canceladoPor = usuarios.constFind(*p.pagamento.canceladoPorId);
                p.canceladoPor = canceladoPor == usuarios.constEnd() ? usuarioPdvAusente(*p.pagamento.canceladoPorId)
                                                                     : *canceladoPor;
            }
        }
        return pagamentos;
    });
}

QCoro::Task<QHash<QString, MeioPagamentoRow>> PagamentoDbRepository::fetchMeiosPagamentoMap(QStringList ids) {
    // This function is not a coroutine, so the empty map has to be wrapped in a finished task.
    if (ids.isEmpty()) return sql::detail::readyTask(QHash<QString, MeioPagamentoRow>());
    return m_db->run([this, &ids](sql::Connection &c) {
        sql::SqlParams params;
        params.reserve(size_t(ids.size()));
        for (const QString &id : ids) params.emplace_back(id);
        sql::SelectQuery query;
        query.table = &m_db->meioPagamento().info();
        // The means is the main table here, not a joined one, so it takes the alias explicitly;
        // the join, the condition and the mapper below refer to it by that name.
        query.alias = kMeioAlias;
        query.distinct = false;
        query.joins.push_back(sql::Join{&m_db->formaPagamentoFiscal().info(), kFormaAlias,
                                        sql::ColumnRef(kMeioAlias, QStringLiteral("forma_pagamento_fiscal_ref")),
                                        QStringLiteral("nome"), true});
        query.where = sql::ColumnRef(kMeioAlias, QStringLiteral("id")).isIn(params);

        QHash<QString, MeioPagamentoRow> out;
        for (const sql::SqlRow &row : query.run(c)) {
            MeioPagamentoRow meio;
            meio.meioPagamento = m_db->meioPagamento().map(row, kMeioAlias);
            // The same means can come back twice, for instance if two fiscal forms shared a nome.
            // Skipping keeps the first row, where a bare insert would let the last one win.
            if (out.contains(meio.meioPagamento.id)) continue;
            if (!row.at(kFormaAlias + QStringLiteral(".nome")).isNull()) {
                meio.formaPagamentoFiscal = m_db->formaPagamentoFiscal().map(row, kFormaAlias);
            }
            out.insert(meio.meioPagamento.id, std::move(meio));
        }
        return out;
    });
}

std::shared_ptr<PagamentoDbRepository> makePagamentoRepository(const AppDatabaseSource &databases) {
    auto db = databases.appDb();
    // Takes a copy of the pointer, so both repositories work on the same database. It must come
    // before the move below, which leaves db empty.
    auto pessoas = std::make_shared<PessoasDbRepository>(db);
    return std::make_shared<PagamentoDbRepository>(std::move(db), std::move(pessoas));
}

} // namespace pdv
