#pragma once

#include <QString>
#include <qcorotask.h>

#include <memory>

namespace pdv {

class FiscalGateway;
class VendaLocalOrRemoteRepository;

/// Flags a stored sale on the back office for a later NF-e.
class SolicitaEmissaoFiscalVenda {
public:
    SolicitaEmissaoFiscalVenda(std::shared_ptr<FiscalGateway> gateway,
                               std::shared_ptr<VendaLocalOrRemoteRepository> vendas);

    /// NotFoundDomainError "Venda não encontrada" for a sale that isn't stored.
    [[nodiscard]] QCoro::Task<> execute(QString vendaId);

private:
    std::shared_ptr<FiscalGateway> m_gateway;
    std::shared_ptr<VendaLocalOrRemoteRepository> m_vendas;
};

} // namespace pdv
