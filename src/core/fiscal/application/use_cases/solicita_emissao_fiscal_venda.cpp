/*
 * Confirms that the sale can be found before flagging it through the gateway; lookup and gateway
 * errors reach the caller unchanged.
 */
#include "core/fiscal/application/use_cases/solicita_emissao_fiscal_venda.h"

#include "core/fiscal/domain/ports/fiscal_gateway.h"
#include "core/venda/domain/ports/venda_local_remote_repository.h"
#include "shared/errors/errors.h"

namespace pdv {

SolicitaEmissaoFiscalVenda::SolicitaEmissaoFiscalVenda(std::shared_ptr<FiscalGateway> gateway,
                                                       std::shared_ptr<VendaLocalOrRemoteRepository> vendas)
    : m_gateway(std::move(gateway)), m_vendas(std::move(vendas)) {}

QCoro::Task<> SolicitaEmissaoFiscalVenda::execute(QString vendaId) {
    const std::optional<VendaRow> venda = co_await m_vendas->getVendaById(vendaId);
    if (!venda) throw NotFoundDomainError(QStringLiteral("Venda não encontrada"));
    // The id sent is the one in the row that was found, not the argument, so the request names the
    // sale as stored.
    co_await m_gateway->solicitarEmissaoVenda(venda->venda.id);
}

} // namespace pdv
