/*
 * Turns a cancellation request into one call to the fiscal gateway and folds its outcome into a
 * message and a success flag. The justification is checked first, then sent, and whatever the
 * gateway throws as a standard exception is sorted into a refusal or a general failure.
 */
#include "core/fiscal/application/use_cases/cancela_nota_fiscal_from_venda_use_case.h"

#include "core/fiscal/domain/ports/fiscal_gateway.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/log/log_service.h"

namespace pdv {

CancelaNotaFiscalFromVendaUseCase::CancelaNotaFiscalFromVendaUseCase(std::shared_ptr<FiscalGateway> gateway)
    : m_gateway(std::move(gateway)) {}

QCoro::Task<ResultadoSolicitacaoFiscal> CancelaNotaFiscalFromVendaUseCase::execute(QString vendaId,
                                                                                   QString justificativa) {
    LogService::d(QStringLiteral("Cancelando nota fiscal para venda ") + vendaId);
    const QString texto = justificativa.trimmed();
    if (texto.isEmpty()) co_return ResultadoSolicitacaoFiscal{QStringLiteral("Justificativa é obrigatória"), false};
    std::optional<QString> recusa;
    bool falhou = false;
    try {
        co_await m_gateway->cancelarNotaFromVendaPos(vendaId, texto);
    } catch (const ValidationDomainError &e) {
        // A refusal keeps its own text for the operator, while other failures are logged and
        // answered with a general message. Handlers are tried in order, so std::exception stays
        // last: placed earlier, it would take the refusals derived from it.
        recusa = e.message();
    } catch (const FiscalError &e) {
        recusa = e.message();
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("Erro ao cancelar nota fiscal da venda ") + vendaId, e);
        falhou = true;
    }
    if (recusa) co_return ResultadoSolicitacaoFiscal{*recusa, false};
    if (falhou) co_return ResultadoSolicitacaoFiscal{QStringLiteral("Tentativa de cancelamento falhou"), false};
    co_return ResultadoSolicitacaoFiscal{
        QStringLiteral("Solicitação de cancelamento enviada com sucesso, aguarde alguns segundos..."), true};
}

} // namespace pdv
