#include "core/pagamento/infra/repositories/pagamento_db_repository.h"

#include "core/pessoa/infra/repositories/pessoas_db_repository.h"
#include "core/shared/application/app_database_source.h"
#include "database/local_db/app_database.h"
#include "shared/errors/errors.h"
#include "shared/sql/query.h"

namespace pdv {

namespace {
const QString kPagamento = QStringLiteral("pagamento");
const QString kMeioAlias = QStringLiteral("meio");
const QString kFormaAlias = QStringLiteral("forma");
} // namespace

PagamentoDbRepository::PagamentoDbRepository(std::shared_ptr<AppDatabase> database,
                                             std::shared_ptr<PessoasDbRepository> pessoas)
    : m_db(std::move(database)), m_pessoas(std::move(pessoas)) {}

std::vector<PagamentoRow> PagamentoDbRepository::pagamentosComMeio(sql::Connection &c, const QString &vendaId) const {
    sql::SelectQuery query;
    query.table = &m_db->pagamento().info();
    query.distinct = false;
    query.joins.push_back(sql::Join{&m_db->meioPagamento().info(), kMeioAlias,
                                    sql::ColumnRef(kPagamento, QStringLiteral("meio_pagamento_id")),
                                    QStringLiteral("id"), true});
    query.joins.push_back(sql::Join{&m_db->formaPagamentoFiscal().info(), kFormaAlias,
                                    sql::ColumnRef(kMeioAlias, QStringLiteral("forma_pagamento_fiscal_ref")),
                                    QStringLiteral("nome"), true});
    query.where = sql::ColumnRef(kPagamento, QStringLiteral("venda_id")).sqlEquals(vendaId);
    query.orderBy = {sql::ColumnRef(kPagamento, QStringLiteral("data_criacao")).asc()};

    std::vector<PagamentoRow> out;
    for (const sql::SqlRow &row : query.run(c)) {
        PagamentoRow pagamento;
        pagamento.pagamento = m_db->pagamento().map(row, kPagamento);
        if (!row.at(kMeioAlias + QStringLiteral(".id")).isNull()) {
            pagamento.meioPagamento.meioPagamento = m_db->meioPagamento().map(row, kMeioAlias);
        } else {
            pagamento.meioPagamento.meioPagamento.id = pagamento.pagamento.meioPagamentoId;
        }
        if (!row.at(kFormaAlias + QStringLiteral(".nome")).isNull()) {
            pagamento.meioPagamento.formaPagamentoFiscal = m_db->formaPagamentoFiscal().map(row, kFormaAlias);
        }
        out.push_back(std::move(pagamento));
    }
    return out;
}

QCoro::Task<std::vector<PagamentoRow>> PagamentoDbRepository::fetchPagamentosCompletosByVendaId(QString vendaId) {
    return m_db->run([this, &vendaId](sql::Connection &c) {
        std::vector<PagamentoRow> pagamentos = pagamentosComMeio(c, vendaId);
        QStringList ids;
        for (const PagamentoRow &p : pagamentos) {
            ids << p.pagamento.realizadoPorId;
            if (p.pagamento.canceladoPorId && !p.pagamento.canceladoPorId->isEmpty()) ids << *p.pagamento.canceladoPorId;
        }
        const QHash<QString, UsuarioPdvRow> usuarios = m_pessoas->usuariosPdvMap(c, ids);
        for (PagamentoRow &p : pagamentos) {
            const auto realizadoPor = usuarios.constFind(p.pagamento.realizadoPorId);
            if (realizadoPor == usuarios.constEnd()) {
                throw NotFoundDomainError(QStringLiteral("UsuarioPdv realizadoPor não encontrado"));
            }
            p.realizadoPor = *realizadoPor;
            if (p.pagamento.canceladoPorId) {
                const auto canceladoPor = usuarios.constFind(*p.pagamento.canceladoPorId);
                if (canceladoPor != usuarios.constEnd()) p.canceladoPor = *canceladoPor;
            }
        }
        return pagamentos;
    });
}

std::shared_ptr<PagamentoDbRepository> makePagamentoRepository(const AppDatabaseSource &databases) {
    auto db = databases.appDb();
    auto pessoas = std::make_shared<PessoasDbRepository>(db);
    return std::make_shared<PagamentoDbRepository>(std::move(db), std::move(pessoas));
}

} // namespace pdv
