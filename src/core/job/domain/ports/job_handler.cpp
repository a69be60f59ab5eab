/*
 * Supplies the defaults for handlers that need no data check or failure step.
 */
#include "core/job/domain/ports/job_handler.h"

#include "core/job/domain/entities/job_entity.h"

namespace pdv {

QCoro::Task<bool> JobHandler::canRun(JobEntity) { co_return true; }

QCoro::Task<> JobHandler::onFailure(JobEntity, std::exception_ptr) { co_return; }

} // namespace pdv
