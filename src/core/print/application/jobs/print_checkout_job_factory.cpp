/*
 * Builds the receipt job and sets or reads the mark of an interrupted run in its payload.
 * PrintCheckoutJobHandler reads the same keys back, so their names must change together.
 */
#include "core/print/application/jobs/print_checkout_job_factory.h"

#include "core/print/application/jobs/print_job_payload.h"
#include "shared/helpers/json.h"

namespace pdv {

namespace {

constexpr const char *kInterrompida = "interrompida";

} // namespace

JobEntity PrintCheckoutJobFactory::createNow(const QString &vendaId, const QString &persistenceLocation,
                                             bool imprimirContingencia, const Clock &clock) {
    Json payload = Json::object();
    payload["vendaId"] = vendaId;
    payload["persistenceLocation"] = persistenceLocation;
    // Stored as text, which optionalPayloadBool reads as well as a JSON boolean.
    payload["imprimirContingencia"] = imprimirContingencia ? "true" : "false";
    return JobEntity::defaults(JobKey::print_checkout, sql::JsonMap(payload), clock, JobPriority::normal);
}

sql::JsonMap PrintCheckoutJobFactory::interrompida(const sql::JsonMap &payload) {
    // Works on a copy and keeps the other keys; a payload that is not an object is replaced by an
    // empty one.
    Json marcado = payload.json().is_object() ? payload.json() : Json::object();
    marcado[kInterrompida] = "true";
    return sql::JsonMap(marcado);
}

bool PrintCheckoutJobFactory::foiInterrompida(const sql::JsonMap &payload) {
    return optionalPayloadBool(payload.json(), kInterrompida).value_or(false);
}

} // namespace pdv
