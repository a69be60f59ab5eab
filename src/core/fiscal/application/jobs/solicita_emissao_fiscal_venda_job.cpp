/*
 * Builds the job that flags a sale, with the sale id as its only payload key; its handler refuses
 * an empty id.
 */
#include "core/fiscal/application/jobs/solicita_emissao_fiscal_venda_job.h"

#include "shared/helpers/json.h"

namespace pdv {

JobEntity SolicitaEmissaoFiscalVendaJob::createNow(const QString &vendaId, const Clock &clock) {
    Json payload = Json::object();
    payload["vendaId"] = vendaId;
    return JobEntity::defaults(JobKey::solicita_emissao_fiscal_venda, sql::JsonMap(payload), clock);
}

} // namespace pdv
