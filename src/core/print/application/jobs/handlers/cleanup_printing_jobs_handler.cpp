/*
 * Deletes print records that are no longer needed in up to three steps: reprint logs, then print
 * events, then refused prints. Each repository is built through its factory just before its own
 * deletion. An error in one step skips those after it, is logged and goes on to the caller;
 * deletions already completed are not undone here.
 */
#include "core/print/application/jobs/handlers/cleanup_printing_jobs_handler.h"

#include "core/job/domain/entities/job_entity.h"
#include "core/print/infra/repositories/impressoes_recusadas_db_repository.h"
#include "core/print/infra/repositories/order_printing_job_db_repository.h"
#include "core/print/infra/repositories/reprint_log_db_repository.h"
#include "shared/errors/errors.h"
#include "shared/log/logger_install.h"

namespace pdv {

namespace {

const QString cleanupTag = QStringLiteral("(CleanupPrintingJobsHandler)");

} // namespace

// makeRecusadas may be empty, which leaves out the third deletion. The other two factories are
// called without a check, so they must hold something callable.
CleanupPrintingJobsHandler::CleanupPrintingJobsHandler(EventsFactory makeEvents, LogsFactory makeLogs,
                                                       std::optional<Logger> logger, RecusadasFactory makeRecusadas)
    : m_makeEvents(std::move(makeEvents)), m_makeLogs(std::move(makeLogs)),
      m_logger(logger ? std::move(*logger)
                      : Logger(LogService::enabledInThisBuild(), LogLevel::Info, qtLogSink())),
      m_makeRecusadas(std::move(makeRecusadas)) {}

QCoro::Task<> CleanupPrintingJobsHandler::call(JobEntity) {
    std::exception_ptr failure;
    try {
        // Logs first: they point at the events.
        const std::shared_ptr<ReprintLogDbRepository> logs = m_makeLogs();
        const int logsRemovidos = co_await logs->deleteForClosedVendas();
        const std::shared_ptr<OrderPrintingJobDbRepository> events = m_makeEvents();
        const int eventosRemovidos = co_await events->deleteForClosedVendas();
        if (m_makeRecusadas) {
            // Kept a week once ended: the closing report's offer looks them up that long.
            const std::shared_ptr<ImpressoesRecusadasDbRepository> recusadas = m_makeRecusadas();
            (void)co_await recusadas->apagarResolvidasHaUmaSemana();
        }
        // Reached only when every step that ran succeeded. The counts cover the first two
        // deletions; the number of refused prints is discarded above.
        m_logger.log(LogLevel::Info, QStringLiteral("Limpeza de jobs de impressão concluída: ") +
                                         QString::number(logsRemovidos) + QStringLiteral(" reprint logs removidos, ") +
                                         QString::number(eventosRemovidos) +
                                         QStringLiteral(" jobs de impressão removidos."));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    m_logger.log(LogLevel::Error, cleanupTag + QStringLiteral(" Erro na limpeza de jobs de impressão"), errorLogText(failure));
    // The original exception goes on, so the caller sees the run fail with its own type and
    // message.
    std::rethrow_exception(failure);
}

} // namespace pdv
