/*
 * Runs one remote table deletion and sorts its result into three ends. A plain success returns and
 * leaves the closing event to the socket, a 404 counts as success and raises MesaClosed from here,
 * and anything else is logged and thrown as a runtime_error. The outcome is collected in two
 * variables inside the try and judged after it.
 */
#include "core/mesa/application/jobs/handlers/delete_remote_mesa_handler.h"

#include "core/fiscal/application/jobs/handlers/fiscal_job_payload.h"
#include "core/job/domain/entities/job_entity.h"
#include "core/mesa/domain/events/mesa_events.h"
#include "core/venda/domain/ports/venda_local_remote_repository.h"
#include "shared/errors/errors.h"
#include "shared/events/app_event_bus.h"
#include "shared/helpers/json.h"
#include "shared/log/log_service.h"

#include <stdexcept>

namespace pdv {

const QString DeleteRemoteMesaHandler::tag = QStringLiteral("(DeleteRemoteMesaHandler)");

DeleteRemoteMesaHandler::DeleteRemoteMesaHandler(RepositoryFactory makeRepository)
    : m_makeRepository(std::move(makeRepository)) {}

QCoro::Task<> DeleteRemoteMesaHandler::call(JobEntity job) {
    const QString vendaId = fiscalPayloadText(job.payload.json(), "vendaId").value_or(QString());
    if (vendaId.isEmpty()) throw std::runtime_error((tag + QStringLiteral(" vendaId is required")).toStdString());
    // Made before the try, so an exception from the factory leaves call as it is, without the log
    // entry and general text below.
    const std::shared_ptr<VendaLocalOrRemoteRepository> repository = m_makeRepository();
    LogService::d(tag + QStringLiteral(" Iniciando exclusao remota da mesa ") + vendaId);
    std::exception_ptr failure;
    bool naoExiste = false;
    try {
        co_await repository->deleteVendaById(vendaId);
    } catch (const ApiError &error) {
        // Only 404 counts as already gone: a 500 leaves this false and ends in the error at the
        // bottom, as does any exception that isn't an ApiError.
        naoExiste = error.status() == 404;
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        LogService::d(tag + QStringLiteral(" Exclusao remota confirmada para mesa ") + vendaId +
                      QStringLiteral(". Aguardando evento MESA_CLOSED do socket"));
        co_return;
    }
    // A 404 has set failure too, so this test must come before the error log and throw.
    if (naoExiste) {
        LogService::i(tag + QStringLiteral(" Mesa ") + vendaId +
                      QStringLiteral(" ja nao existe remotamente. Considerando sucesso e emitindo MesaClosed localmente"));
        // Raises the same event the socket would, so the MesaClosed listeners clean up the same
        // way on either path.
        AppEventBus::emit(MesaClosed(vendaId));
        co_return;
    }
    LogService::e(tag + QStringLiteral(" Error deleting venda with id ") + vendaId, failure);
    // A plain error, never a ConnectionError: an unreachable server spends the attempts too.
    throw std::runtime_error((tag + QStringLiteral(" Error deleting venda")).toStdString());
}

} // namespace pdv
