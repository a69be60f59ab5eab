/*
 * Builds the emission job with the sale id and model 65 in its payload, the two keys that
 * EmitirNotaFromVendaHandler::call reads back.
 */
#include "core/fiscal/application/jobs/emitir_nota_from_venda_job.h"

#include "shared/helpers/json.h"

namespace pdv {

JobEntity EmitirNotaFromVendaJob::createNow(const QString &vendaId, const Clock &clock) {
    Json payload = Json::object();
    payload["vendaId"] = vendaId;
    payload["modelo"] = 65;
    return JobEntity::defaults(JobKey::emitir_nota_from_venda, sql::JsonMap(payload), clock);
}

} // namespace pdv
