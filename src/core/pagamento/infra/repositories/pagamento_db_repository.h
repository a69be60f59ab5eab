#pragma once

#include "core/pagamento/domain/ports/pagamento_repository_contract.h"

#include <QString>
#include <qcorotask.h>

#include <memory>
#include <vector>

namespace pdv {

class AppDatabase;
class AppDatabaseSource;
class PessoasDbRepository;
namespace sql {
class Connection;
}

/// The stored payments of a sale with their payment means, over the local database.
class PagamentoDbRepository final : public PagamentoRepositoryContract {
public:
    PagamentoDbRepository(std::shared_ptr<AppDatabase> database, std::shared_ptr<PessoasDbRepository> pessoas);

    /// The sale's payments by data_criacao, each with its means and users; a taker or canceller that the
    /// registry no longer holds comes as usuarioPdvAusente.
    [[nodiscard]] QCoro::Task<std::vector<PagamentoRow>> fetchPagamentosCompletosByVendaId(QString vendaId) override;
    /// No query at all for no ids.
    [[nodiscard]] QCoro::Task<QHash<QString, MeioPagamentoRow>> fetchMeiosPagamentoMap(QStringList ids) override;

    /// The sale's payments by data_criacao with their means, users left empty for the caller to fill. A
    /// payment whose means (or its fiscal form) is gone from the registry still comes, with a means that
    /// carries only the stored id.
    [[nodiscard]] std::vector<PagamentoRow> pagamentosComMeio(sql::Connection &c, const QString &vendaId) const;
    /// The payments of all the sales, as pagamentosComMeio gives each sale's, in one statement per 500 sales.
    [[nodiscard]] std::vector<PagamentoRow> pagamentosComMeioDasVendas(sql::Connection &c,
                                                                      const QStringList &vendaIds) const;

private:
    std::shared_ptr<AppDatabase> m_db;
    std::shared_ptr<PessoasDbRepository> m_pessoas;
};

/// A payment repository over the open database; the database service's StateError while none is open.
[[nodiscard]] std::shared_ptr<PagamentoDbRepository> makePagamentoRepository(const AppDatabaseSource &databases);

} // namespace pdv
