/*
 * Runs one lock-release job: takes vendaId from the payload, makes a lock handler for this run,
 * awaits the deletion and reports any failure as a logged runtime_error.
 */
#include "core/mesa/application/jobs/handlers/delete_remote_lock_register_handler.h"

#include "core/fiscal/application/jobs/handlers/fiscal_job_payload.h"
#include "core/job/domain/entities/job_entity.h"
#include "core/mesa/domain/ports/lock_mesa_handler.h"
#include "shared/helpers/json.h"
#include "shared/log/log_service.h"

#include <stdexcept>

namespace pdv {

const QString DeleteRemoteLockRegisterHandler::tag = QStringLiteral("(DeleteRemoteLockRegisterHandler)");

DeleteRemoteLockRegisterHandler::DeleteRemoteLockRegisterHandler(LockFactory makeLock) : m_makeLock(std::move(makeLock)) {}

QCoro::Task<> DeleteRemoteLockRegisterHandler::call(JobEntity job) {
    const QString vendaId = fiscalPayloadText(job.payload.json(), "vendaId").value_or(QString());
    // An absent vendaId was turned into an empty one above, so both stop here, before a lock
    // handler is made.
    if (vendaId.isEmpty()) throw std::runtime_error((tag + QStringLiteral(" vendaId is required")).toStdString());
    std::exception_ptr failure;
    try {
        // Made inside the try, so a failing factory is logged and rethrown like a failed deletion.
        const std::shared_ptr<LockMesaHandler> lock = m_makeLock();
        co_await lock->deleteLockRegister(vendaId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    LogService::e(tag + QStringLiteral(" Error deleting lock register for vendaId ") + vendaId, failure);
    // The caller gets only this general text; the original exception goes to the log.
    throw std::runtime_error((tag + QStringLiteral(" Error deleting lock register")).toStdString());
}

} // namespace pdv
