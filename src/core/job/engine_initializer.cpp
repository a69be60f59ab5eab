/*
 * Starts the background job engine on an open database and shuts it down again. A start first
 * repairs what an interrupted process left in the tables, then registers the handlers, replaces
 * any earlier engine and connects the sources that wake the new one: a repeating timer,
 * connectivity changes, freed disk space and an optional reactor. Last, it stores the recurring
 * jobs and runs a pass. Shutdown raises a generation counter that a suspended start compares after
 * its awaits, so an overtaken start goes no further. The timer and the two listeners hold the
 * engine weakly and do not keep it alive.
 */
#include "core/job/engine_initializer.h"

#include "core/auth/application/jobs/handlers/terminal_checkin_job_handler.h"
#include "core/auth/application/jobs/handlers/terminal_login_job_handler.h"
#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"
#include "core/fiscal/application/jobs/emitir_nota_from_venda_job.h"
#include "core/fiscal/application/jobs/handlers/emitir_nota_from_venda_handler.h"
#include "core/fiscal/application/jobs/handlers/solicita_emissao_fiscal_venda_handler.h"
#include "core/fiscal/application/jobs/solicita_emissao_fiscal_venda_job.h"
#include "core/fiscal/domain/entities/feedback_emissao_fiscal.h"
#include "core/fiscal/factories/make_fiscal_use_cases.h"
#include "core/job/application/job_engine.h"
#include "core/job/domain/policies/job_completed_expiration_policy.h"
#include "core/job/handlers/cleanup_jobs_handler.h"
#include "core/job/repositories/job_db_repository.h"
#include "core/mesa/application/jobs/handlers/delete_remote_lock_register_handler.h"
#include "core/mesa/application/jobs/handlers/delete_remote_mesa_handler.h"
#include "core/mesa/factories/make_remote_venda_repository.h"
#include "core/mesa/infra/http/lock_http_mesa_handler.h"
#include "core/mesa/infra/repositories/venda_api_repository.h"
#include "core/pagamento/infra/repositories/pagamento_db_repository.h"
#include "core/pessoa/infra/repositories/clientes_db_repository.h"
#include "core/pessoa/infra/repositories/pessoas_db_repository.h"
#include "core/print/application/jobs/handlers/cleanup_printing_jobs_handler.h"
#include "core/print/application/jobs/handlers/print_checkout_job_handler.h"
#include "core/print/application/jobs/handlers/print_order_job_handler.h"
#include "core/print/application/jobs/print_order_job_factory.h"
#include "core/print/application/services/checkout_print_facade.h"
#include "core/print/application/services/order_print_facade.h"
#include "core/print/application/services/order_print_sync_facade.h"
#include "core/print/factories/make_checkout_print_facade.h"
#include "core/print/factories/make_order_print_dispatcher.h"
#include "core/print/factories/make_order_print_facade.h"
#include "core/print/factories/make_order_print_sync_facade.h"
#include "core/print/factories/make_reprint_use_cases.h"
#include "core/print/infra/repositories/order_printing_job_db_repository.h"
#include "core/print/infra/repositories/reprint_log_db_repository.h"
#include "core/shared/application/app_database_source.h"
#include "core/shared/application/connectivity.h"
#include "core/shared/cache/tovra_app_services.h"
#include "core/venda/domain/ports/venda_local_remote_repository.h"
#include "core/venda/infra/factories/make_local_or_remote_venda_repository.h"
#include "core/venda/infra/factories/make_local_venda_repository.h"
#include "core/venda/infra/repositories/venda_db_repository.h"
#include "shared/errors/disk_space.h"
#include "shared/errors/errors.h"
#include "shared/async/clock.h"
#include "shared/async/detach.h"
#include "shared/http/http_client.h"
#include "shared/log/log_service.h"
#include "shared/helpers/json.h"

namespace pdv {

namespace {

using namespace std::chrono_literals;

const QString tag = QStringLiteral("(JOBS): ");

// With zero retries the first failure is final, so the empty back-off is not needed for a delay.
RetryPolicy noRetry() { return RetryPolicy{0, {}}; }
// With 3 retries the waits are 2 s, 4 s and 8 s; with 8 the last wait is 2 s × 2^7 = 256 s.
RetryPolicy standardRetries(int maxRetries) { return RetryPolicy{maxRetries, &RetryPolicy::standardBackoff}; }

// The database service behind the fiscal handlers' factories; without one each run fails as the service
// does while closed.
const AppDatabaseSource &openDatabases(const std::shared_ptr<AppDatabaseSource> &databases) {
    // The returned reference points into the object the shared pointer owns, which is why the
    // factories below capture that pointer by value.
    if (!databases) throw StateError(QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro."));
    return *databases;
}

// Whether the device is known to be stably online; false when no connectivity service is published.
bool stablyOnline() {
    try {
        const Connectivity &connectivity = TovraAppServices::connectivityService();
        return connectivity.stableOnline().value();
    } catch (const std::exception &) {
        // Counting a failed lookup as offline makes the fallback timer run a plain pass and leave
        // the jobs parked for the network where they are.
        return false;
    }
}

} // namespace

EngineInitializer::EngineInitializer(const Clock &clock, Scheduler &scheduler,
                                     std::shared_ptr<AppDatabaseSource> databases, HandlerTable handlers,
                                     ReactorFactory reactors)
    : m_clock(clock), m_scheduler(scheduler), m_databases(std::move(databases)), m_handlers(std::move(handlers)),
      m_reactors(std::move(reactors)) {}

// The timer callback and the disk-space listener capture this object by raw pointer, so both must
// be cancelled before its members are destroyed.
EngineInitializer::~EngineInitializer() { shutdown(); }

// Handlers that need the database receive factories instead of ready repositories. Building the
// table therefore opens nothing, and a missing database service shows up as an error when a
// factory is called, not here.
std::vector<ToRegisterJob> EngineInitializer::defaultHandlers(std::shared_ptr<JobRepository> repository,
                                                              const Clock &clock,
                                                              std::shared_ptr<AppDatabaseSource> databases) {
    auto emitirNota = std::make_shared<EmitirNotaFromVendaHandler>(
        [databases] { return makeEmiteFiscalFromVenda(openDatabases(databases)); },
        [databases] { return makeLocalVendaRepository(openDatabases(databases)); }, clock);
    auto solicitaEmissao = std::make_shared<SolicitaEmissaoFiscalVendaHandler>(
        [databases] { return makeSolicitaEmissaoFiscalVenda(openDatabases(databases)); });
    // The lambdas copy this pointer, not the clock, so the clock must outlive the handlers.
    const Clock *printClock = &clock;
    auto printOrder = std::make_shared<PrintOrderJobHandler>(
        [databases, printClock](PersistenceLocation location) {
            const AppDatabaseSource &open = openDatabases(databases);
            return makeOrderPrintFacade(location, open, {}, makeOrderPrintDispatcher(open, printClock));
        },
        [databases](PersistenceLocation location) { return makeOrderPrintSyncFacade(location, openDatabases(databases)); },
        [databases] { return makeLocalOrderPrintingRepository(openDatabases(databases)); });
    auto printCheckout = std::make_shared<PrintCheckoutJobHandler>(
        [databases, printClock] { return makeCheckoutPrintFacade(openDatabases(databases), printClock); },
        [databases](PersistenceLocation location) {
            return makeLocalOrRemoteVendaRepository(location, openDatabases(databases));
        });
    auto cleanupPrinting = std::make_shared<CleanupPrintingJobsHandler>(
        [databases] { return makeLocalOrderPrintingRepository(openDatabases(databases)); },
        [databases] { return makeLocalReprintLogRepository(openDatabases(databases)); }, std::nullopt,
        [databases] { return makeImpressoesRecusadasRepository(openDatabases(databases)); });
    auto deleteLock = std::make_shared<DeleteRemoteLockRegisterHandler>([] { return makeLockHttpMesaHandler(); });
    auto deleteMesa = std::make_shared<DeleteRemoteMesaHandler>(
        [databases] { return makeRemoteVendaRepository(openDatabases(databases)); });
    // Each row gives key, handler, retry policy, interval and need of the internet. The four rows
    // with an interval are the ones ensureRecurringJobs stores by itself; the others run when
    // something queues them. Both print rows have no retries, so a failed print is not repeated by
    // the engine.
    return {
        {JobKey::clean_up_jobs, std::make_shared<CleanupJobsHandler>(std::move(repository), clock), noRetry(), 24h,
         false},
        {JobKey::print_order, std::move(printOrder), noRetry(), std::nullopt, false},
        {JobKey::print_checkout, std::move(printCheckout), noRetry(), std::nullopt, false},
        {JobKey::delete_remote_lock_register, std::move(deleteLock), standardRetries(3), std::nullopt, true},
        {JobKey::delete_remote_mesa, std::move(deleteMesa), standardRetries(8), std::nullopt, true},
        {JobKey::cleanup_printing_jobs, std::move(cleanupPrinting), noRetry(), 1h, false},
        {JobKey::terminal_checkin, std::make_shared<TerminalCheckinJobHandler>(), noRetry(), 1h, true},
        {JobKey::terminal_login, std::make_shared<TerminalLoginJobHandler>(), noRetry(), 3h, true},
        {JobKey::emitir_nota_from_venda, std::move(emitirNota), standardRetries(4),
         std::nullopt, true},
        {JobKey::solicita_emissao_fiscal_venda, std::move(solicitaEmissao), standardRetries(4), std::nullopt, true},
    };
}

// Brings the engine up in a fixed order: repair the tables, fill the registry, swap engines,
// connect the wake-up sources, then store the recurring jobs and run a pass. When the engine is
// already started or the database service is not ready, it logs a warning and returns without
// throwing, so the caller cannot tell such a skip from a start by the result.
QCoro::Task<> EngineInitializer::init(std::shared_ptr<AppDatabase> database) {
    if (m_started) {
        LogService::w(tag + QStringLiteral("Job engine already started. Skipping init."));
        co_return;
    }
    if (!m_databases->isInitialized()) {
        LogService::w(tag + QStringLiteral("Database service not initialized. Skipping job engine init."));
        co_return;
    }
    LogService::i(tag + QStringLiteral("Initializing job engine..."));
    // Remembered before the first await. If shutdown runs while this coroutine is suspended, the
    // member moves on, say from 0 to 1, and the comparisons below end the start.
    const quint64 generation = m_generation;

    auto repository = std::make_shared<JobDbRepository>(std::move(database));
    auto registry = std::make_shared<JobHandlerRegistry>();
    // The repair steps share one try block, so the first one that throws skips the rest. The error
    // is kept and judged after the block: a full disk lets the start go on, while anything else
    // leaves init before an engine is made.
    std::exception_ptr recovery;
    try {
        // A job stored as running that no engine here runs was cut short by a process that died: it runs
        // again, the cut run counted. Then every kitchen event a save stored without its job gets one,
        // before anything new is queued. Nothing else prints: what a job already ran for, and what had no
        // printer when it was saved, stays as it is.
        const int retomados = co_await repository->takeUpJobsLeftRunning(JobEngine::runningInThisProcess());
        if (retomados > 0) LogService::w(tag + QStringLiteral("Jobs retomados após uma parada: ") + QString::number(retomados));
        co_await requeueEventsWithoutJob(*repository);
        co_await requeuePromisesOfCutFinishesLogged(*repository);
        // Goes by the age of the lock, not by which process holds it: a job locked 31 minutes ago
        // returns to pending, one locked 20 minutes ago stays running.
        co_await repository->recoverStuckRunningJobs(30min);
    } catch (...) {
        recovery = std::current_exception();
    }
    // A full disk must not keep the engine from starting: the stuck jobs wait for the next start.
    if (recovery && !isDiskFull(recovery)) std::rethrow_exception(recovery);
    if (generation != m_generation) co_return;

    // The table outlives the registration: the disk-space listener keeps a copy, and
    // ensureRecurringJobs reads the intervals from it. The registry is filled before the engine
    // exists, so the first pass already finds the handlers.
    std::vector<ToRegisterJob> table = m_handlers(repository);
    for (const ToRegisterJob &row : table) registry->registerJob(row.key, row.registered());

    // Nothing suspends between the generation check above and the await below. On the event loop,
    // the switch to the new engine and the binding of timer, listeners and reactor therefore
    // happen as one step that shutdown cannot split.
    auto engine = std::make_shared<JobEngine>(repository, registry, m_clock, m_scheduler);
    // The engine of an earlier database must not run against this one.
    if (m_engine) m_engine->stop();
    m_engine = engine;
    TovraAppServices::setJobEngine(engine);

    startFallbackTimer(engine);
    startConnectivityListener(engine);
    // Must listen before the recurring jobs are stored: when that store is refused for lack of
    // space, this listener is what tries it again.
    startDiskSpaceListener(engine, table);
    startDependencyReactors(engine, repository);

    co_await ensureRecurringJobsAndTick(engine, std::move(table));
    // A shutdown during the await has already cleared m_started, and setting it now would make the
    // next init skip its work. An error thrown by the await also leaves it false, so init can be
    // called again.
    if (generation != m_generation) co_return;
    m_started = true;
    LogService::i(tag + QStringLiteral("Job engine initialized."));
}

// Queues a print job for each recent kitchen event that has none. Unlike the repair of cut
// finishes, it does not catch its errors: they end the repair block in init, and those other than
// a full disk end the start.
QCoro::Task<> EngineInitializer::requeueEventsWithoutJob(JobDbRepository &jobs) {
    const std::shared_ptr<OrderPrintingJobDbRepository> events = makeLocalOrderPrintingRepository(*m_databases);
    // Finished jobs are kept 24 hours: an event of the last 23 without a job of any status never had one.
    const QDateTime since = JobCompletedExpirationPolicy(m_clock).deleteOlderThan().addSecs(3600);
    // The cut-off is now minus 24 hours plus 3600 seconds: at 12:00 on Tuesday it is 13:00 on
    // Monday. The spare hour keeps events out whose job the clean-up may already have deleted,
    // which would otherwise look unqueued and print twice.
    const std::vector<OrderPrintingJobEntity> orfaos = co_await events->findEventsWithoutJob(since);
    for (const OrderPrintingJobEntity &event : orfaos) {
        LogService::w(tag + QStringLiteral("Pedido sem tarefa de impressão enviado de novo: ") + event.id);
        // Written straight to the repository because this start has not made its engine yet. The
        // job stays pending until a pass runs, and its payload is the stored event itself, so the
        // order is not worked out again.
        co_await jobs.add(PrintOrderJobFactory::createNow(event.vendaId, persistenceLocationName(PersistenceLocation::local),
                                                          false, m_clock, sql::JsonMap(event.toJson()), event.id));
    }
}

QCoro::Task<> EngineInitializer::requeuePromisesOfCutFinishesLogged(JobDbRepository &jobs) {
    // What an older version left behind must never keep the engine from starting.
    std::exception_ptr falha;
    try {
        co_await requeuePromisesOfCutFinishes(jobs);
    } catch (...) {
        falha = std::current_exception();
    }
    // A full disk is passed up, because init has its own way of going on without space. Other
    // errors are logged and dropped, so the recovery of stuck jobs that follows still runs.
    if (falha && isDiskFull(falha)) std::rethrow_exception(falha);
    if (falha) LogService::e(tag + QStringLiteral("Falha ao retomar finalizações interrompidas"), falha);
}

// Looks at each recently finished sale and decides from its fiscal records whether to queue the
// emission, queue the request, record a feedback or leave it alone. Sales are handled one by one,
// so an error part way keeps what was already queued and leaves the remaining sales for a later
// start.
QCoro::Task<> EngineInitializer::requeuePromisesOfCutFinishes(JobDbRepository &jobs) {
    // Finished jobs are kept 24 hours: a sale finished within the last 23 still has every job its finish
    // queued, in whatever status, so a missing one was never queued. Nothing older is touched.
    const QDateTime since = JobCompletedExpirationPolicy(m_clock).deleteOlderThan().addSecs(3600);
    // Only the tables are read and one column written: no session (company, terminal) is needed yet.
    const std::shared_ptr<AppDatabase> db = m_databases->appDb();
    const auto pessoas = std::make_shared<PessoasDbRepository>(db);
    const auto vendas = std::make_shared<VendaDbRepository>(QString(), db, pessoas, std::make_shared<ClientesDbRepository>(db),
                                                            std::make_shared<PagamentoDbRepository>(db, pessoas),
                                                            VendaDbRepository::TerminalIdProvider{});
    const std::vector<FechamentoGravado> fechamentos = co_await vendas->findFechamentosSince(since);
    // Empty until a sale first needs it. The terminal preferences are then read once and the
    // answer serves the remaining sales; a run in which no sale needs it does not read them.
    std::optional<bool> fiscalAtivo;
    for (const FechamentoGravado &f : fechamentos) {
        // Nothing prints for a sale finished before this start: its kitchen order, worked out again now,
        // would reach printers it never had, for an order long served; and no receipt is queued, since
        // nothing records whether the operator asked for one or whether it printed.
        if (f.temResumoFiscal || f.temEmissao || f.temSolicitacao) continue;
        // The stored reason selects the job. A sale with another reason reaches the last branch if
        // it has no feedback; with feedback it matches no branch and stays unchanged.
        if (f.motivoFiscal == QStringLiteral("INQUEUE")) {
            LogService::w(tag + QStringLiteral("Emissão fiscal de venda finalizada pedida de novo: ") + f.vendaId);
            co_await jobs.add(EmitirNotaFromVendaJob::createNow(f.vendaId, m_clock));
        } else if (f.motivoFiscal == QStringLiteral("ENVIOUPARANFE")) {
            LogService::w(tag + QStringLiteral("Pedido de NF-e de venda finalizada feito de novo: ") + f.vendaId);
            co_await jobs.add(SolicitaEmissaoFiscalVendaJob::createNow(f.vendaId, m_clock));
        } else if (!f.temFeedback) {
            // Cut before the fiscal step: which note the operator chose is unknown. With the fiscal mode on
            // the sale shows a failed emission, for the operator to issue from the sale; nothing is sent.
            if (!fiscalAtivo) {
                const auto configuracoes = std::make_shared<ConfiguracoesDbRepository>(db, QString());
                const std::optional<PreferenciasTerminalEntity> preferencias =
                    co_await configuracoes->getPreferenciasTerminal();
                // Missing preferences count as fiscal mode off, so such a sale is recorded as
                // disabled instead of failed.
                fiscalAtivo = preferencias && preferencias->fiscalAtivo;
            }
            const FeedbackEmissaoFiscal feedback =
                *fiscalAtivo ? FeedbackEmissaoFiscal::fail(m_clock, QStringLiteral("Finalização interrompida antes do "
                                                                                   "pedido da nota fiscal"))
                             : FeedbackEmissaoFiscal::fiscalDisabled(m_clock);
            LogService::w(tag + QStringLiteral("Venda finalizada sem pedido de nota fiscal: ") + f.vendaId);
            co_await vendas->setFeedbackIfNone(f.vendaId, feedback.toJsonString());
        }
    }
}

// Shared by the start and by the disk-space listener. A full disk is reported and ends the call
// normally, which lets init finish and mark itself started; other errors reach the caller.
QCoro::Task<> EngineInitializer::ensureRecurringJobsAndTick(std::shared_ptr<JobEngine> engine,
                                                            std::vector<ToRegisterJob> table) {
    std::exception_ptr failure;
    try {
        co_await ensureRecurringJobs(engine, std::move(table));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && !isDiskFull(failure)) std::rethrow_exception(failure);
    if (failure) {
        // Said at once and not tried again: the listener brings them back once a write succeeds.
        DiskSpace::reportFull(QStringLiteral("as tarefas periódicas do terminal não foram gravadas; elas voltam "
                                             "quando houver espaço"));
        co_return;
    }
    // Needed even when nothing was stored: enqueueIfNotExists stores nothing for keys already
    // present, so on an ordinary restart this call is what gets the waiting jobs going.
    co_await engine->tick();
}

void EngineInitializer::startDiskSpaceListener(const std::weak_ptr<JobEngine> &engine, std::vector<ToRegisterJob> table) {
    // An earlier listener is bound to the previous engine and its table, so it goes before the new
    // one is set.
    m_diskSpaceListener.cancel();
    m_diskSpaceListener = DiskSpace::full().changes().listen([this, engine, table](const bool &full) {
        if (full) return;
        const auto running = engine.lock();
        // A live pointer is not enough, since m_engine still holds the engine after shutdown; the
        // stopped flag tells that it must get no more work.
        if (!running || running->stopped()) return;
        // Runs detached because a listener cannot await. Repeating the whole table does no harm:
        // rows stored before the disk filled up are found and left as they are.
        detach(ensureRecurringJobsAndTick(running, table), QStringLiteral("JOBS"));
    });
}

// Stores one job for each row with an interval, unless the key already has one in any status. A
// restart therefore does not pull forward a terminal_login job that is scheduled two hours from
// now.
QCoro::Task<> EngineInitializer::ensureRecurringJobs(std::shared_ptr<JobEngine> engine,
                                                     std::vector<ToRegisterJob> table) {
    LogService::i(tag + QStringLiteral("Ensuring recurring jobs..."));
    for (const ToRegisterJob &row : table) {
        if (!row.interval) continue;
        JobEntity job;
        // The key's name serves as the id in place of a random UUID. It is the same on every
        // start, and since the store refuses an id it already has, a second row for the key cannot
        // slip in.
        job.id = jobKeyName(row.key);
        job.key = row.key;
        job.scheduledAt = m_clock.now();
        job.status = JobStatus::pending;
        job.attempts = 0;
        // Low priority lets due jobs of high or normal priority go first when a pass finds
        // several.
        job.priority = JobPriority::low;
        // Awaited one at a time: a refused write leaves the later rows unstored, and the next call
        // fills in just the missing ones.
        co_await engine->enqueueIfNotExists(job);
    }
}

// Cancels the pending timer first; without that, a second start would leave two chains running,
// each firing every minute.
void EngineInitializer::startFallbackTimer(const std::weak_ptr<JobEngine> &engine) {
    if (m_fallbackTimer) m_scheduler.cancel(*m_fallbackTimer);
    m_fallbackTimer.reset();
    armFallbackTimer(engine);
}

// Sets a timer for a single shot that sets the next one when it fires, which gives a steady
// 60-second beat until shutdown cancels it.
void EngineInitializer::armFallbackTimer(const std::weak_ptr<JobEngine> &engine) {
    m_fallbackTimer = m_scheduler.schedule(60s, [this, engine] {
        // The timer that fired is spent, so its id is dropped. The next one is set before any
        // work, so the beat goes on whether or not the engine is still there.
        m_fallbackTimer.reset();
        armFallbackTimer(engine);
        const auto running = engine.lock();
        if (!running) return;
        // A job parked by a failed request while the device stayed online would otherwise wait for a
        // network return that never comes.
        if (stablyOnline()) {
            detach(running->onNetworkRestored(), QStringLiteral("JOBS"));
        } else {
            // Jobs parked for the network stay parked here, while other due jobs still get their
            // pass.
            detach(running->tick(), QStringLiteral("JOBS"));
        }
    });
}

void EngineInitializer::startConnectivityListener(const std::weak_ptr<JobEngine> &engine) {
    // One listener at a time, always bound to the current engine.
    m_connectivityListener.cancel();
    // A failed lookup is logged and does not stop the start. The fallback timer looks the service
    // up again on each beat, so one published later still gets parked jobs woken.
    try {
        const Connectivity &connectivity = TovraAppServices::connectivityService();
        m_connectivityListener = connectivity.stableOnline().changes().listen([engine](const bool &online) {
            if (!online) return;
            if (const auto running = engine.lock()) detach(running->onNetworkRestored(), QStringLiteral("JOBS"));
        });
    } catch (const std::exception &error) {
        LogService::e(tag + QStringLiteral("Failed to listen to connectivity changes"), error);
    }
}

void EngineInitializer::startDependencyReactors(const std::shared_ptr<JobEngine> &engine,
                                                const std::shared_ptr<JobRepository> &repository) {
    // The old reactor is stopped before a new one is made, so two do not react to the same change.
    // An empty factory or a null result simply means that no reactor runs.
    if (m_reactor) m_reactor->stop();
    m_reactor.reset();
    if (!m_reactors) return;
    m_reactor = m_reactors(engine, repository);
    if (m_reactor) m_reactor->start();
}

// Returns without waiting: a job in progress finishes by itself, and the engine ends its pass
// after it. The timer, listeners and reactor are cut off before the engine is stopped, so none of
// them asks for a new pass afterwards.
void EngineInitializer::shutdown() {
    LogService::i(tag + QStringLiteral("Shutting down job engine..."));
    // Makes a start that is suspended in an await give up at its next generation check.
    ++m_generation;
    if (m_fallbackTimer) m_scheduler.cancel(*m_fallbackTimer);
    m_fallbackTimer.reset();
    m_connectivityListener.cancel();
    m_diskSpaceListener.cancel();
    if (m_reactor) m_reactor->stop();
    m_reactor.reset();
    if (m_engine) m_engine->stop();
    // Allows a later init to run again. The stopped engine stays in m_engine until that init
    // replaces it.
    m_started = false;
}

} // namespace pdv
