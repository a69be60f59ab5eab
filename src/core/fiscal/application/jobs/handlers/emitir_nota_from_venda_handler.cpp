/*
 * Runs the job that asks for a sale's fiscal note, in steps that each take the sale id from the
 * job's payload. canRun holds the job back until the sale's closing is synced, call checks the
 * payload and the stored sale before running the emission use case, and onFailure writes the error
 * into the sale's fiscal feedback. The steps share no state: repositories and use case come fresh
 * from the factories, and the sale is read again each time it is needed.
 */
#include "core/fiscal/application/jobs/handlers/emitir_nota_from_venda_handler.h"

#include "core/fiscal/application/jobs/handlers/fiscal_job_payload.h"
#include "core/fiscal/application/use_cases/emite_nota_fiscal_from_venda_use_case.h"
#include "core/fiscal/domain/entities/feedback_emissao_fiscal.h"
#include "core/job/domain/entities/job_entity.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/venda/infra/repositories/venda_db_repository.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/log/log_service.h"

#include <limits>

namespace pdv {

namespace {

// The back office has settled these notes for good: asking again would only duplicate work.
bool isStatusFinal(const QString &status) {
    return status == QLatin1String("REJEITADA") || status == QLatin1String("EMITIDA") ||
           status == QLatin1String("CANCELADA") || status == QLatin1String("INUTILIZADA");
}

// Takes the note model from the payload, accepting only a value that jsonInteger can read. A
// missing key, a null or a payload that is not an object ends in ValueNotSupported with "null" in
// its message.
ModeloNotaFiscal modeloDoPayload(const Json &payload) {
    const QString texto = fiscalPayloadText(payload, "modelo").value_or(QStringLiteral("null"));
    const auto found = payload.is_object() ? payload.find("modelo") : payload.end();
    const std::optional<qint64> numero = found == payload.end() ? std::nullopt : jsonInteger(*found);
    if (!numero) throw ValueNotSupported(QStringLiteral("Valor inválido para modelo: ") + texto);
    // The range is checked before the cast because narrowing could turn a wrong number into a
    // valid one: 4294967361, which is 2^32 + 65, would become 65 in a 32-bit int.
    if (*numero < std::numeric_limits<int>::min() || *numero > std::numeric_limits<int>::max()) {
        throw ValueNotSupported(QStringLiteral("Modelo inválido: ") + QString::number(*numero));
    }
    return modeloNotaFiscalFromNumero(int(*numero));
}

} // namespace

const QString EmitirNotaFromVendaHandler::tag = QStringLiteral("(EmitirNotaFromVendaHandler)");

EmitirNotaFromVendaHandler::EmitirNotaFromVendaHandler(EmiteFactory makeEmite, VendasFactory makeVendas,
                                                       const Clock &clock)
    : m_makeEmite(std::move(makeEmite)), m_makeVendas(std::move(makeVendas)), m_clock(clock) {}

QCoro::Task<bool> EmitirNotaFromVendaHandler::canRun(JobEntity job) {
    const QString vendaId = fiscalPayloadText(job.payload.json(), "vendaId").value_or(QString());
    // Let call fail with its own error rather than parking a job that can never be woken.
    if (vendaId.isEmpty()) co_return true;
    const std::optional<VendaSyncInfo> info = co_await m_makeVendas()->getVendaSyncInfo(vendaId);
    co_return info && info->finalizacaoSyncedAt.has_value();
}

QCoro::Task<> EmitirNotaFromVendaHandler::call(JobEntity job) {
    const Json &payload = job.payload.json();
    const QString vendaId = fiscalPayloadText(payload, "vendaId").value_or(QString());
    if (vendaId.isEmpty()) throw MissingFieldError(tag + QStringLiteral(" vendaId is required"));
    const ModeloNotaFiscal modelo = modeloDoPayload(payload);

    const std::optional<VendaRow> venda = co_await m_makeVendas()->getVendaById(vendaId);
    if (!venda) throw NotFoundDomainError(tag + QStringLiteral(" Venda não encontrada para emissão"));
    // A final status ends the job as a success, without calling the use case. A sale with no
    // summary, or with a status outside the final four, goes on to the emission.
    if (venda->resumoFiscal && isStatusFinal(venda->resumoFiscal->status)) {
        LogService::i(tag + QStringLiteral(" Job concluído sem reprocessar emissão: venda ") + vendaId +
                      QStringLiteral(" já possui resumo fiscal com status ") + venda->resumoFiscal->status);
        co_return;
    }

    std::exception_ptr failure;
    // The use case is built inside the try as well, so a factory that throws is logged with the
    // sale and model just like a failed emission.
    try {
        const std::shared_ptr<EmiteNotaFiscalFromVendaUseCase> emite = m_makeEmite();
        co_await emite->execute(vendaId, modelo);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    LogService::e(tag + QStringLiteral(" Erro ao processar Job de emissão de venda com id ") + vendaId +
                      QStringLiteral(" modelo ") + QString::number(modeloNumero(modelo)),
                  failure);
    // Unchanged, so that a lost connection still reaches the engine as one and parks the job.
    std::rethrow_exception(failure);
}

// Turns the stored row into a domain sale, sets a failed feedback holding the error's text and
// writes the sale back through the same repository. If the sale is not stored there is nowhere to
// keep the message, so this throws instead.
QCoro::Task<> EmitirNotaFromVendaHandler::onFailure(JobEntity job, std::exception_ptr error) {
    const QString vendaId = fiscalPayloadText(job.payload.json(), "vendaId").value_or(QString());
    const std::shared_ptr<VendaDbRepository> vendas = m_makeVendas();
    const std::optional<VendaRow> row = co_await vendas->getVendaById(vendaId);
    if (!row) throw NotFoundDomainError(tag + QStringLiteral(" Venda não encontrada para emissão"));
    const VendaPtr falhou = VendaDomainMapper::fromRow(*row)->setFeedbackEmissaoFiscal(
        m_clock, FeedbackEmissaoFiscal::fail(m_clock, errorText(error)));
    co_await vendas->updateVenda(falhou);
}

} // namespace pdv
