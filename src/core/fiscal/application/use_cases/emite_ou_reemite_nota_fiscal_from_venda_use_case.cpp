/*
 * Chooses between a first emission and a re-issue by looking at the fiscal summary stored with the
 * sale, then hands the work to the matching use case. Both paths report failure to the caller by
 * exception.
 */
#include "core/fiscal/application/use_cases/emite_ou_reemite_nota_fiscal_from_venda_use_case.h"

#include "core/fiscal/application/use_cases/emite_nota_fiscal_from_venda_use_case.h"
#include "core/fiscal/application/use_cases/reemite_nota_fiscal_from_venda_use_case.h"
#include "core/venda/domain/ports/venda_local_remote_repository.h"
#include "shared/errors/errors.h"

namespace pdv {

EmiteOuReemiteNotaFiscalFromVendaUseCase::EmiteOuReemiteNotaFiscalFromVendaUseCase(
    std::shared_ptr<EmiteNotaFiscalFromVendaUseCase> emite, std::shared_ptr<ReemiteNotaFiscalFromVendaUseCase> reemite,
    std::shared_ptr<VendaLocalOrRemoteRepository> vendas)
    : m_emite(std::move(emite)), m_reemite(std::move(reemite)), m_vendas(std::move(vendas)) {}

QCoro::Task<> EmiteOuReemiteNotaFiscalFromVendaUseCase::execute(QString vendaId, std::optional<QString> clienteId,
                                                                std::optional<int> numero) {
    const std::optional<VendaRow> venda = co_await m_vendas->getVendaById(vendaId);
    if (!venda) throw NotFoundDomainError(QStringLiteral("Venda não encontrada para emissão fiscal"));
    // A summary alone is not enough: one with status "REJEITADA" but no documentoFiscalId still
    // takes the emission path, where clienteId and numero play no part.
    const bool semDocumento = !venda->resumoFiscal || !venda->resumoFiscal->documentoFiscalId;
    if (semDocumento) {
        co_await m_emite->execute(vendaId, ModeloNotaFiscal::nfce);
        co_return;
    }
    const ResultadoSolicitacaoFiscal resultado = co_await m_reemite->execute(vendaId, std::move(clienteId), numero);
    // The re-issue reports failure as a result, so it has to be turned back into an exception here
    // or it would pass as success.
    if (!resultado.sucesso) throw FiscalError(resultado.mensagem);
}

} // namespace pdv
