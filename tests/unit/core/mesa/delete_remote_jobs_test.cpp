// The two remote deletion jobs inside the real engine, on virtual time, over a real database and the
// loopback back office's table-sharing server: what each answer does to the job, the bus and the table's
// pending mark.
#include "core/job/engine_initializer.h"
#include "core/job/repositories/job_db_repository.h"
#include "core/mesa/application/cache/pending_remote_mesa_deletion_store.h"
#include "core/mesa/application/jobs/delete_remote_lock_register_factory.h"
#include "core/mesa/application/jobs/delete_remote_mesa_factory.h"
#include "core/mesa/application/jobs/handlers/delete_remote_lock_register_handler.h"
#include "core/mesa/application/jobs/handlers/delete_remote_mesa_handler.h"
#include "core/mesa/application/listeners/cleanup_pending_remote_mesa_deletion_listener.h"
#include "core/mesa/application/use_cases/add_new_mesa_use_case.h"
#include "core/mesa/application/use_cases/on_back_to_mesas_without_save.h"
#include "core/mesa/factories/make_mesa_use_cases.h"
#include "core/mesa/domain/events/mesa_events.h"
#include "core/mesa/factories/make_remote_venda_repository.h"
#include "core/mesa/factories/mesa_cache_factories.h"
#include "core/mesa/infra/http/lock_http_mesa_handler.h"
#include "core/mesa/infra/repositories/venda_api_repository.h"
#include "core/shared/cache/tovra_app_services.h"
#include "core/shared/cache/tovra_app_state.h"
#include "fakes/fixed_database_source.h"
#include "shared/events/app_event_bus.h"
#include "shared/helpers/environment.h"
#include "shared/helpers/json.h"
#include "shared/http/network_http_client.h"
#include "support/back_office_peer.h"
#include "unit/core/job/job_test_support.h"
#include "unit/core/print/print_http_stack.h"
#include "unit/core/shared/cache/terminal_rows.h"
#include "unit/core/shared/terminal_context_fakes.h"
#include "unit/core/venda/venda_db_file.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using namespace std::chrono_literals;
using test::runTask;

// Path as the server logs it. It has to stay the base URL loaded in SetUp plus "/mesas", since the
// tests count requests by this full path.
const QString kMesasBase = QStringLiteral("/compartilhador/api/v1/mesas");
// Tables by the version-4 ids a terminal gives its sales.
const QString kMesa1 = QStringLiteral("00000000-0000-4000-8000-000000000001");
const QString kMesa2 = QStringLiteral("00000000-0000-4000-8000-000000000002");
const QString kMesa7 = QStringLiteral("00000000-0000-4000-8000-000000000007");
const QString kMesa8 = QStringLiteral("00000000-0000-4000-8000-000000000008");
const QString kMesa9 = QStringLiteral("00000000-0000-4000-8000-000000000009");

// The other modules' jobs do nothing here.
class IdleJobHandler final : public JobHandler {
public:
    // Ends at once without throwing, so a job of another module sends nothing to the server whose
    // log the tests count.
    [[nodiscard]] QCoro::Task<> call(JobEntity) override { co_return; }
};

// Runs the engine with real HTTP and a real database while time moves only when a test advances
// the clock. Network answers therefore arrive in real time and have to be polled for, whereas
// back-offs, expiry and transfer time-outs pass only through avancar(). The tests read a job's
// outcome in three places: its row in the jobs table, the server's request log, and the MesaClosed
// events gathered in fechadasIds.
class RemoteDeletionJobsTest : public test::VendaDbFixture {
protected:
    // One server process serves the whole suite. Where it can't run, peer stays null and SetUp
    // skips each test with the reason.
    static void SetUpTestSuite() {
        if (test::BackOfficePeer::unavailableReason().isEmpty()) peer = new test::BackOfficePeer();
    }
    static void TearDownTestSuite() {
        delete peer;
        peer = nullptr;
    }

    // The order counts: the server is reset before the login whose token the test uses, the
    // environment and app state are in place before the engine starts, and both MesaClosed
    // listeners are subscribed before any job can run.
    void SetUp() override {
        const QString reason = test::BackOfficePeer::unavailableReason();
        if (!reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
        // The message tests peer again because it is built exactly when the assertion fails, which
        // includes a null peer.
        ASSERT_TRUE(peer && peer->started()) << (peer ? peer->output().toStdString() : std::string());
        ASSERT_TRUE(peer->reset());
        tokens.token = peer->login().token;
        ASSERT_FALSE(tokens.token.isEmpty());
        installPersistedAppState(&tokens);
        Environment::load({{QStringLiteral("COMPARTILHADOR_BASE_URL"), peer->url(QStringLiteral("/compartilhador/api/v1"))}});
        TovraAppState::markNotLoaded();
        // Terminal "t1" is the same id the tests pass to putTerminal when a use case needs the
        // terminal's row.
        runTask(TovraAppState::init(std::make_shared<test::TerminalFixo>(QStringLiteral("t1")),
                                    std::make_shared<test::EmpresaFixa>(), test::windows));
        TovraAppServices::setConnectivityService(connectivity);
        fechadas = AppEventBus::on<MesaClosed>().listen(
            [this](const std::shared_ptr<const MesaClosed> &e) { fechadasIds << e->mesaId; });
        // The real cleanup listener is on the bus too, so a MesaClosed published by a job also
        // takes the table's pending mark away, as the first test checks.
        limpeza.listen();
        runTask(initializer.init(db));
        test::drainEvents();
    }
    // GoogleTest calls this even when SetUp skipped, so shutdown() can run without a prior init().
    // The engine stops first, while the services and settings its jobs use are still there; the
    // globals are then cleared so that the next test starts from nothing.
    void TearDown() override {
        initializer.shutdown();
        TovraAppServices::setConnectivityService(nullptr);
        TovraAppServices::setJobEngine(nullptr);
        TovraAppState::markNotLoaded();
        Environment::load({});
        test::drainEvents();
    }

    // Starts from the engine's own registrations and swaps only the handler in each row. Whatever
    // else a row holds stays as the application registers it, so the limits seen in these tests
    // are not set here.
    std::vector<ToRegisterJob> table(std::shared_ptr<JobRepository> repository) {
        std::vector<ToRegisterJob> rows = EngineInitializer::defaultHandlers(repository, clock, databases);
        for (ToRegisterJob &row : rows) {
            if (row.key == JobKey::delete_remote_lock_register) {
                // The handler gets a function that makes its client, not a finished client, so the
                // client is built over this fixture's scheduler and headers.
                row.handler = std::make_shared<DeleteRemoteLockRegisterHandler>([this] { return makeLockHttpMesaHandler(semRelogin()); });
            } else if (row.key == JobKey::delete_remote_mesa) {
                row.handler = std::make_shared<DeleteRemoteMesaHandler>(
                    [this] { return makeRemoteVendaRepository(*databases, semRelogin()); });
            } else {
                row.handler = std::make_shared<IdleJobHandler>();
            }
        }
        return rows;
    }
    // The app headers the client stack adds, without its re-login (these tokens never expire), over a transfer
    // time-out that runs on the test's virtual time.
    std::unique_ptr<HttpClient> semRelogin() {
        return std::make_unique<AppInfoHeadersHttpClient>(std::make_unique<NetworkHttpClient>(sharedNetworkAccessManager(), scheduler),
                                                           appHeaders);
    }
    AppInfoHeadersProvider appHeaders{&test::appInfoFixa, &test::deviceInfoFixo};

    // Talks to the server directly, not through the code under test. A failed ASSERT here leaves
    // only this helper: the test is marked as failed but its body goes on.
    void abreMesa(const QString &id) {
        ASSERT_EQ(peer->call("POST", kMesasBase, test::vendaMesaCompartilhada(id, QStringLiteral("7")), bearer()).status, 201);
    }
    QList<QPair<QByteArray, QByteArray>> bearer() const {
        return QList<QPair<QByteArray, QByteArray>>{{QByteArrayLiteral("Authorization"), "Bearer " + tokens.token.toUtf8()}} + test::appHeaders();
    }
    // Returning doesn't mean the job has run to its end; callers use the id to poll its row or the
    // server's log.
    QString enqueue(const JobEntity &job) {
        runTask(TovraAppServices::jobEngine().enqueue(job));
        return job.id;
    }
    // Gives an empty string when there is no such row, which equals none of the states the tests
    // wait for.
    [[nodiscard]] QString status(const QString &jobId) {
        const auto row = c().selectFirst(QStringLiteral("SELECT status FROM jobs WHERE id = ?"), {jobId});
        return row ? row->at(0).toText() : QString();
    }
    /// What one run of the job's handler fails with, outside the engine.
    QString falhaDe(const JobEntity &job) {
        // Both handlers are built and the key picks one; any key other than delete_remote_mesa
        // goes to the lock handler. The cast gives both branches the common type JobHandler. A run
        // made here sends its own request, so count the engine's requests before calling it.
        DeleteRemoteMesaHandler mesa([this] { return makeRemoteVendaRepository(*databases, semRelogin()); });
        DeleteRemoteLockRegisterHandler lock([this] { return makeLockHttpMesaHandler(semRelogin()); });
        JobHandler &handler = job.key == JobKey::delete_remote_mesa ? static_cast<JobHandler &>(mesa) : lock;
        return test::vendaErrorMessage([&] { runTask(handler.call(job)); });
    }
    // Counts failed runs, not runs: a job completed at its first run still has 0. A missing row
    // gives -1, so it can't pass for a job that has not failed yet.
    [[nodiscard]] int attempts(const QString &jobId) {
        const auto row = c().selectFirst(QStringLiteral("SELECT attempts FROM jobs WHERE id = ?"), {jobId});
        return row ? int(row->at(0).toInt()) : -1;
    }
    // Polls without moving the clock, so it sees only states reachable at the current virtual
    // time; a retry still in its back-off won't start here.
    bool chega(const QString &jobId, const char *esperado) {
        return test::waitUntil([&] {
            test::drainEvents();
            return status(jobId) == QLatin1String(esperado);
        });
    }
    [[nodiscard]] int chamadas(const QByteArray &method, const QString &path) const {
        return int(peer->logOf(QString::fromLatin1(method) + u' ' + path).size());
    }
    // Draining afterwards lets the work released by the new time begin before the caller looks at
    // the result.
    void avancar(std::chrono::milliseconds passo) {
        clock.advance(passo);
        test::drainEvents();
    }
    /// Each retry waits its back-off, and not a millisecond less, before the server is asked again.
    void esperaAsTentativas(const QString &job, const QByteArray &method, const QString &path,
                            std::initializer_list<std::chrono::milliseconds> esperas) {
        // Starts at 1 because the caller has already seen the first request. With waits of 2s, 4s
        // and 8s the loop ends at 4 requests, always one more than the number of waits.
        int feitas = 1;
        for (const auto espera : esperas) {
            // The request is in the server's log before the client has dealt with the answer.
            // Moving the clock at that point could fire the transfer time-out, which runs on the
            // same clock, or pass the back-off before it is set. Waiting for the failed run to be
            // recorded rules out both.
            ASSERT_TRUE(test::waitUntil([&] {
                test::drainEvents();
                return status(job) == QLatin1String("pending") && attempts(job) == feitas;
            })) << feitas;
            // For a 2s wait the clock first moves 1999 ms, when the count must still be 1; the
            // last millisecond then brings request 2.
            avancar(espera - 1ms);
            EXPECT_EQ(chamadas(method, path), feitas);
            avancar(1ms);
            // The retry goes over a real socket, so the request shows up a little after the clock
            // has moved.
            ASSERT_TRUE(test::waitUntil([&] { return chamadas(method, path) == feitas + 1; })) << feitas;
            ++feitas;
        }
    }

    MesaRemoteFactories remote() {
        return {[this] { return makeRemoteVendaRepository(*databases, semRelogin()); },
                [this] { return makeLockHttpMesaHandler(semRelogin()); }};
    }
    // Lists the table requests in log order as method, path after the base, and status; the login
    // and other routes are left out. A request to the base itself has an empty middle part, hence
    // the two spaces in "POST  201".
    QStringList rotasDoCompartilhador() const {
        QStringList rotas;
        for (const QJsonValue &v : peer->log()) {
            const QJsonObject e = v.toObject();
            const QString path = e.value(QStringLiteral("path")).toString();
            if (!path.startsWith(kMesasBase)) continue;
            rotas << e.value(QStringLiteral("method")).toString() + u' ' + path.mid(kMesasBase.size()) + u' ' +
                         QString::number(e.value(QStringLiteral("status")).toInt());
        }
        return rotas;
    }

    // Shared by all tests of the suite and owned by the two suite functions; SetUp resets its
    // contents for each test.
    static inline test::BackOfficePeer *peer = nullptr;
    test::TokenSession tokens;
    std::shared_ptr<test::FakeConnectivity> connectivity = std::make_shared<test::FakeConnectivity>();
    test::SharedHttpStack stack{nullptr};
    std::shared_ptr<AppDatabaseSource> databases = std::make_shared<test::FixedDatabaseSource>(db);
    // Points at the fixture's clock without owning it: the empty shared_ptr gives it no control
    // block, so dropping the last copy deletes nothing. The clock has to outlive every client
    // built with it, which holds because it belongs to the base class.
    std::shared_ptr<Scheduler> scheduler{std::shared_ptr<Scheduler>(), &clock};
    std::shared_ptr<PendingRemoteMesaDeletionStore> pendentes = makePendingRemoteMesaDeletionStore(databases, clock);
    // Hands out the same store the tests read, so a mark removed by the listener is seen through
    // pendentes.
    CleanupPendingRemoteMesaDeletionListener limpeza{[this] { return pendentes; }};
    QStringList fechadasIds;
    Subscription fechadas;
    // Declared last because members are built in order and destroyed in reverse: databases exists
    // when the engine takes it, and the engine goes before the members its handlers reach through
    // this.
    EngineInitializer initializer{clock, clock, databases,
                                  [this](std::shared_ptr<JobRepository> r) { return table(std::move(r)); }, {}};
};

TEST_F(RemoteDeletionJobsTest, aDeletedTableWaitsForTheSocketWhileAMissingOneIsClosedHereOnce) {
    abreMesa(kMesa1);
    runTask(pendentes->markPendingDeletion(kMesa1, QStringLiteral("cancela_mesa")));
    runTask(pendentes->markPendingDeletion(kMesa2, QStringLiteral("cancela_mesa")));

    const QString apagada = enqueue(DeleteRemoteMesaFactory::createNow(kMesa1, clock));
    ASSERT_TRUE(chega(apagada, "completed"));
    EXPECT_EQ(chamadas("DELETE", kMesasBase + u'/' + kMesa1), 1);
    // An accepted delete completes the job but publishes no MesaClosed, so nothing has removed the
    // mark yet.
    EXPECT_TRUE(fechadasIds.isEmpty());
    EXPECT_TRUE(runTask(pendentes->contains(kMesa1)));

    // The second table was never on the server (or is gone already): 404.
    const QString sumida = enqueue(DeleteRemoteMesaFactory::createNow(kMesa2, clock));
    // For this job a 404 is a success: the table is gone, which is what was wanted. The handler's
    // side then publishes MesaClosed, and the cleanup listener drops the mark.
    ASSERT_TRUE(chega(sumida, "completed"));
    // The mark is removed by a listener reacting to the event, so its work has to finish before
    // the store is read.
    test::drainEvents();
    EXPECT_EQ(fechadasIds, QStringList{"00000000-0000-4000-8000-000000000002"});
    EXPECT_FALSE(runTask(pendentes->contains(kMesa2)));
    EXPECT_EQ(attempts(sumida), 0);
}

TEST_F(RemoteDeletionJobsTest, aRefusingServerSpendsNineRunsAndTheTableStaysHidden) {
    abreMesa(kMesa1);
    runTask(pendentes->markPendingDeletion(kMesa1, QStringLiteral("cancela_mesa")));
    // No "times" is given, so the fault answers every delete of this table, including the extra
    // one falhaDe sends below.
    ASSERT_TRUE(peer->addFault({{QStringLiteral("route"), QStringLiteral("DELETE ") + kMesasBase + u'/' + kMesa1},
                                {QStringLiteral("kind"), QStringLiteral("status")},
                                {QStringLiteral("status"), 500}}));
    const QString job = enqueue(DeleteRemoteMesaFactory::createNow(kMesa1, clock));
    const QString path = kMesasBase + u'/' + kMesa1;
    ASSERT_TRUE(test::waitUntil([&] { return chamadas("DELETE", path) == 1; }));
    // Eight doubling waits, 510 seconds of virtual time in all, separate the nine runs.
    esperaAsTentativas(job, "DELETE", path, {2s, 4s, 8s, 16s, 32s, 64s, 128s, 256s});
    ASSERT_TRUE(chega(job, "failed"));
    EXPECT_EQ(chamadas("DELETE", path), 9);
    // Comes after the count of 9 because this direct run adds a tenth DELETE to the log.
    EXPECT_EQ(falhaDe(DeleteRemoteMesaFactory::createNow(kMesa1, clock)),
              QStringLiteral("(DeleteRemoteMesaHandler) Error deleting venda"));
    EXPECT_TRUE(runTask(pendentes->contains(kMesa1)));
    EXPECT_TRUE(fechadasIds.isEmpty());
}

TEST_F(RemoteDeletionJobsTest, anUnreachableServerSpendsAttemptsInsteadOfWaitingForTheNetwork) {
    // Replaces the address loaded in SetUp before the job is queued. The connection fails, so the
    // handler gets no HTTP status at all.
    Environment::load({{QStringLiteral("COMPARTILHADOR_BASE_URL"), QStringLiteral("http://127.0.0.1:1/compartilhador/api/v1")}});
    const QString job = enqueue(DeleteRemoteLockRegisterFactory::createNow(kMesa1, clock));
    // The clock stands still, so the 2s back-off can't end and the count can't pass 1 before the
    // checks below.
    ASSERT_TRUE(test::waitUntil([&] {
        test::drainEvents();
        return attempts(job) == 1;
    }));
    EXPECT_EQ(status(job), QStringLiteral("pending"));
    EXPECT_EQ(falhaDe(DeleteRemoteLockRegisterFactory::createNow(kMesa1, clock)),
              QStringLiteral("(DeleteRemoteLockRegisterHandler) Error deleting lock register"));
}

TEST_F(RemoteDeletionJobsTest, aLockReleaseRunsFourTimesAndExpiresAfterFifteenMinutes) {
    // The table is not on the server: every release answers 404, which is a failure here.
    const QString path = kMesasBase + u'/' + kMesa9 + QStringLiteral("/lock");
    const QString job = enqueue(DeleteRemoteLockRegisterFactory::createNow(kMesa9, clock));
    ASSERT_TRUE(test::waitUntil([&] { return chamadas("DELETE", path) == 1; }));
    // The three waits add up to 14 seconds, far inside the fifteen minutes, so this job ends by
    // using up its runs and not by expiring.
    esperaAsTentativas(job, "DELETE", path, {2s, 4s, 8s});
    ASSERT_TRUE(chega(job, "failed"));
    EXPECT_EQ(chamadas("DELETE", path), 4);

    // Made now but first due 16 minutes later (the terminal was off meanwhile).
    abreMesa(kMesa1);
    JobEntity atrasado = DeleteRemoteLockRegisterFactory::createNow(kMesa1, clock);
    // Only the due time moves; the job still counts as made now. When it falls due it is 16
    // minutes old, one more than its limit, and ends as "expired" without a request.
    atrasado.scheduledAt = clock.now().addSecs(16 * 60);
    const QString expira = enqueue(atrasado);
    avancar(16min);
    ASSERT_TRUE(chega(expira, "expired"));
    EXPECT_EQ(chamadas("DELETE", kMesasBase + u'/' + kMesa1 + QStringLiteral("/lock")), 0);
}

TEST_F(RemoteDeletionJobsTest, aJobWithoutItsSaleFailsEveryAttemptWithTheHandlersTag) {
    // Three ways of lacking an id: no field, an empty value, and a valid id under another name.
    const struct {
        JobKey key;
        Json payload;
        const char *erro;
    } cases[] = {
        {JobKey::delete_remote_mesa, Json::object(), "(DeleteRemoteMesaHandler) vendaId is required"},
        {JobKey::delete_remote_mesa, Json{{"vendaId", ""}}, "(DeleteRemoteMesaHandler) vendaId is required"},
        {JobKey::delete_remote_lock_register, Json{{"outro", "00000000-0000-4000-8000-000000000001"}},
         "(DeleteRemoteLockRegisterHandler) vendaId is required"},
    };
    for (const auto &c : cases) {
        // Built from defaults because the two factories take an id, and these payloads must lack
        // one.
        const JobEntity entity = JobEntity::defaults(c.key, sql::JsonMap(c.payload), clock);
        EXPECT_EQ(falhaDe(entity), QString::fromUtf8(c.erro));
        const QString job = enqueue(entity);
        ASSERT_TRUE(test::waitUntil([&] {
            test::drainEvents();
            return attempts(job) == 1;
        }));
    }
    EXPECT_TRUE(peer->logOf(QStringLiteral("DELETE ") + kMesasBase).isEmpty());
}

TEST_F(RemoteDeletionJobsTest, aNewSharedTableIsStoredThenLockedAndAFailedLockLeavesItOpenToAll) {
    // The lock request carries the terminal's code, and the "T01" expected further down is the one
    // in this row.
    test::putTerminal(c(), QStringLiteral("t1"), QStringLiteral("T01"));
    const auto add = makeAddNewMesaUseCase(PersistenceLocation::remote, databases, clock, remote());
    const VendaMesaEntity nova = mesa({linhaCompleta("00000000-0000-4000-8000-0000000000a1", "2026-03-10T15:10:00.000Z")}, 0, "00000000-0000-4000-8000-000000000007", true);
    const VendaMesaEntity lida = runTask(add->execute(nova, test::usuario(), {"3"}));
    EXPECT_EQ(lida.id(), kMesa7);
    ASSERT_EQ(lida.produtosLancados().size(), 1u);
    EXPECT_EQ(lida.produtosLancados()[0].id(), QStringLiteral("00000000-0000-4000-8000-0000000000a1"));
    // The order shows the steps: look for the table (404, so it is new), store it, lock it, then
    // read it back. The last answer is what execute returns, so lida holds the server's copy.
    EXPECT_EQ(rotasDoCompartilhador(), (QStringList{"GET /00000000-0000-4000-8000-000000000007 404", "POST  201", "POST /00000000-0000-4000-8000-000000000007/lock 201", "GET /00000000-0000-4000-8000-000000000007 200"}));
    const QJsonObject lock = peer->logOf(QStringLiteral("POST ") + kMesasBase + u'/' + kMesa7 + QStringLiteral("/lock"))[0]
                                 .value(QStringLiteral("body")).toObject();
    EXPECT_EQ(lock.value(QStringLiteral("terminalId")).toString(), QStringLiteral("t1"));
    EXPECT_EQ(lock.value(QStringLiteral("codigoTerminal")).toString(), QStringLiteral("T01"));
    EXPECT_EQ(lock.value(QStringLiteral("usuarioId")).toString(), QStringLiteral("user-1"));

    // Another terminal's user opens it: taken, and told by whom (the lock the server answers with).
    const auto abrir = makeOnOpenExistentMesaUseCase(PersistenceLocation::remote, databases, clock, remote());
    EXPECT_EQ(test::vendaErrorMessage([&] { runTask(abrir->execute(kMesa7, test::usuario("abriu"))); }),
              QStringLiteral("A mesa está sendo utilizada por Operador user-1 no terminal Caixa no momento"));

    // Fails one lock request only, so that opening the same table at the end of the test can lock
    // it.
    ASSERT_TRUE(peer->addFault({{QStringLiteral("route"), QStringLiteral("POST ") + kMesasBase + u'/' + kMesa8 + QStringLiteral("/lock")},
                                {QStringLiteral("kind"), QStringLiteral("status")},
                                {QStringLiteral("status"), 500},
                                {QStringLiteral("times"), 1}}));
    // The table is stored before the lock is tried, and the failure doesn't undo that: it reaches
    // the caller, yet the table stays on the server.
    EXPECT_ANY_THROW(runTask(add->execute(mesa({}, 0, "00000000-0000-4000-8000-000000000008", true), test::usuario(), {"3"})));
    const QJsonArray resumo = peer->call("GET", kMesasBase + QStringLiteral("/resumo"), QByteArray(), bearer()).json().toArray();
    QStringList abertas;
    for (const QJsonValue &m : resumo) {
        // A star marks a locked table, so one comparison checks both which tables exist and which
        // are held.
        abertas << m.toObject().value(QStringLiteral("id")).toString() +
                       (m.toObject().value(QStringLiteral("bloqueada")).toBool() ? QStringLiteral("*") : QString());
    }
    EXPECT_EQ(abertas, (QStringList{"00000000-0000-4000-8000-000000000007*", "00000000-0000-4000-8000-000000000008"}));
    // Has no expectation of its own: a refusal would throw out of runTask and fail the test.
    runTask(abrir->execute(kMesa8, test::usuario("abriu")));
}

TEST_F(RemoteDeletionJobsTest, openingATableBeingDeletedFailsWithoutAskingTheServer) {
    runTask(pendentes->markPendingDeletion(kMesa1, QStringLiteral("cancela_mesa")));
    const auto abrir = makeOnOpenExistentMesaUseCase(PersistenceLocation::remote, databases, clock, remote());
    // Both start empty, so a call that doesn't throw fails the two comparisons below. Here status
    // is a local that hides the fixture's function.
    QString erro;
    std::optional<int> status;
    try {
        runTask(abrir->execute(kMesa1, test::usuario()));
    } catch (const NotFoundApiError &e) {
        erro = e.message();
        status = e.status();
    }
    EXPECT_EQ(erro, QStringLiteral("Mesa não encontrada"));
    // The 404 is made on this side from the pending mark; the empty route list below proves the
    // server was never asked.
    EXPECT_EQ(status, 404);
    EXPECT_TRUE(rotasDoCompartilhador().isEmpty());
}

TEST_F(RemoteDeletionJobsTest, leavingASharedTableReleasesItWhenSomethingWasLaunchedAndDeletesItOtherwise) {
    test::putTerminal(c(), QStringLiteral("t1"), QStringLiteral("T01"));
    const auto add = makeAddNewMesaUseCase(PersistenceLocation::remote, databases, clock, remote());
    // Its only line was removed: it still counts.
    const VendaPtr removida = ptr(mesa({linhaCompleta("00000000-0000-4000-8000-0000000000a1", "2026-03-10T15:10:00.000Z")}, 0, "00000000-0000-4000-8000-000000000001", true))
                                  ->removeProduto(clock, QStringLiteral("00000000-0000-4000-8000-0000000000a1"), test::usuario());
    (void)runTask(add->execute(dynamic_cast<const VendaMesaEntity &>(*removida), test::usuario(), {}));
    (void)runTask(add->execute(mesa({}, 0, "00000000-0000-4000-8000-000000000002", true), test::usuario(), {}));

    const auto voltar = makeOnBackToMesasWithoutSave(PersistenceLocation::remote, databases, clock, remote());
    // The tables passed in contradict the server on purpose. Table 1 comes without lines though
    // its stored copy has a removed one; table 2 comes with a line though its stored copy has
    // none. Table 1 is released and table 2 deleted, so the stored copy decides, not the argument.
    runTask(voltar->execute(mesa({}, 0, "00000000-0000-4000-8000-000000000001", true)));
    runTask(voltar->execute(mesa({linhaCompleta("00000000-0000-4000-8000-0000000000a2", "2026-03-10T15:10:00.000Z")}, 0, "00000000-0000-4000-8000-000000000002", true)));
    // The requests are sent after execute has returned, and in no order the test relies on, so it
    // waits until both are logged.
    ASSERT_TRUE(test::waitUntil([&] {
        test::drainEvents();
        return chamadas("DELETE", kMesasBase + u'/' + kMesa2) == 1 &&
               chamadas("DELETE", kMesasBase + u'/' + kMesa1 + QStringLiteral("/lock")) == 1;
    }));
    EXPECT_EQ(chamadas("DELETE", kMesasBase + u'/' + kMesa1), 0);
    // Only the deleted table is marked, and the mark outlasts the accepted delete, as in the first
    // test.
    EXPECT_EQ(runTask(pendentes->listMesaIds()), QSet<QString>{kMesa2});
    EXPECT_EQ(runTask(pendentes->listEntries())[0].source, QStringLiteral("on_back_to_mesas_without_save"));
}

} // namespace
} // namespace pdv
