/*
 * Builds the order ticket job, whose payload PrintOrderJobHandler reads back under the same keys.
 */
#include "core/print/application/jobs/print_order_job_factory.h"

#include "shared/helpers/json.h"

namespace pdv {

JobEntity PrintOrderJobFactory::createNow(const QString &vendaId, const QString &persistenceLocation,
                                          bool removeRemoteRegistry, const Clock &clock,
                                          const std::optional<sql::JsonMap> &orderData,
                                          const std::optional<QString> &printingJobId) {
    Json payload = Json::object();
    payload["vendaId"] = vendaId;
    payload["persistenceLocation"] = persistenceLocation;
    payload["removeRemoteRegistry"] = removeRemoteRegistry;
    // Keys not given are left out. The handler uses the order carried here only when it finds
    // both; with just one it generates the order from the sale.
    if (orderData) payload["orderData"] = orderData->json();
    if (printingJobId) payload["printingJobId"] = *printingJobId;
    return JobEntity::defaults(JobKey::print_order, sql::JsonMap(payload), clock, JobPriority::high);
}

} // namespace pdv
