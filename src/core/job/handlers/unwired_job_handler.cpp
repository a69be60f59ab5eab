/*
 * Fails every run by throwing inside a coroutine, so the error reaches whoever awaits the task.
 */
#include "core/job/handlers/unwired_job_handler.h"

#include "core/job/domain/entities/job_entity.h"
#include "shared/errors/errors.h"

namespace pdv {

QCoro::Task<> UnwiredJobHandler::call(JobEntity) {
    throw StateError(m_tag + QStringLiteral(" Serviço ainda não disponível neste terminal"));
    co_return;
}

} // namespace pdv
