#include "core/print/application/jobs/print_checkout_job_factory.h"

#include "shared/helpers/json.h"

namespace pdv {

JobEntity PrintCheckoutJobFactory::createNow(const QString &vendaId, const QString &persistenceLocation,
                                             bool imprimirContingencia, const Clock &clock) {
    Json payload = Json::object();
    payload["vendaId"] = vendaId;
    payload["persistenceLocation"] = persistenceLocation;
    payload["imprimirContingencia"] = imprimirContingencia ? "true" : "false";
    return JobEntity::defaults(JobKey::print_checkout, sql::JsonMap(payload), clock, JobPriority::normal);
}

} // namespace pdv
