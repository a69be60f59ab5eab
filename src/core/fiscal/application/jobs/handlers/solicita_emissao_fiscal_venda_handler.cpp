/*
 * Runs the job that flags a sale for a later fiscal note: it takes the sale id from the payload,
 * builds the use case through the factory and executes it. A missing or empty id throws
 * MissingFieldError before the use case is built. Whatever the factory or the use case throws is
 * caught and replaced by a runtime_error that names the sale.
 */
#include "core/fiscal/application/jobs/handlers/solicita_emissao_fiscal_venda_handler.h"

#include "core/fiscal/application/jobs/handlers/fiscal_job_payload.h"
#include "core/fiscal/application/use_cases/solicita_emissao_fiscal_venda.h"
#include "core/job/domain/entities/job_entity.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/log/log_service.h"

#include <stdexcept>

namespace pdv {

const QString SolicitaEmissaoFiscalVendaHandler::tag = QStringLiteral("(SolicitaEmissaoFiscalVendaHandler)");

SolicitaEmissaoFiscalVendaHandler::SolicitaEmissaoFiscalVendaHandler(SolicitaFactory makeSolicita)
    : m_makeSolicita(std::move(makeSolicita)) {}

QCoro::Task<> SolicitaEmissaoFiscalVendaHandler::call(JobEntity job) {
    const QString vendaId = fiscalPayloadText(job.payload.json(), "vendaId").value_or(QString());
    if (vendaId.isEmpty()) throw MissingFieldError(tag + QStringLiteral(" vendaId is required"));
    std::exception_ptr failure;
    try {
        const std::shared_ptr<SolicitaEmissaoFiscalVenda> solicita = m_makeSolicita();
        co_await solicita->execute(vendaId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    const QString texto =
        tag + QStringLiteral(" Erro ao processar Job de solicitação de emissão para venda com id ") + vendaId;
    // The cause is logged here because the error thrown next carries only the text with the sale
    // id.
    LogService::e(texto, failure);
    // A plain error, never a ConnectionError: the flag spends its attempts even while the back office is
    // out of reach.
    throw std::runtime_error(texto.toStdString());
}

} // namespace pdv
