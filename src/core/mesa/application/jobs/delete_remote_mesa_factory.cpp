/*
 * Builds a job whose only payload key is vendaId, read back by DeleteRemoteMesaHandler, and leaves
 * priority and lifetime to JobEntity::defaults.
 */
#include "core/mesa/application/jobs/delete_remote_mesa_factory.h"

#include "shared/helpers/json.h"

namespace pdv {

JobEntity DeleteRemoteMesaFactory::createNow(const QString &vendaId, const Clock &clock) {
    Json payload = Json::object();
    payload["vendaId"] = vendaId;
    return JobEntity::defaults(JobKey::delete_remote_mesa, sql::JsonMap(payload), clock);
}

} // namespace pdv
