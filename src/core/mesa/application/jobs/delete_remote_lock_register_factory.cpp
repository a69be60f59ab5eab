/*
 * Builds a job whose payload holds the single key vendaId, which DeleteRemoteLockRegisterHandler
 * reads back and refuses when empty; the key must match on both sides.
 */
#include "core/mesa/application/jobs/delete_remote_lock_register_factory.h"

#include "shared/helpers/json.h"

namespace pdv {

JobEntity DeleteRemoteLockRegisterFactory::createNow(const QString &vendaId, const Clock &clock) {
    Json payload = Json::object();
    payload["vendaId"] = vendaId;
    return JobEntity::defaults(JobKey::delete_remote_lock_register, sql::JsonMap(payload), clock,
                               JobPriority::normal, std::chrono::minutes(15));
}

} // namespace pdv
