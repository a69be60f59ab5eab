// The two fiscal jobs inside the real engine, on virtual time, over a real database and an HTTP peer on
// 127.0.0.1: the emission waits for the network and for its sale's sync, retries, parks on a stall and
// records its final failure on the sale; the flag spends its attempts.
#include "core/fiscal/application/jobs/emitir_nota_dependency_reactor.h"
#include "core/fiscal/application/jobs/emitir_nota_from_venda_job.h"
#include "core/fiscal/application/jobs/handlers/emitir_nota_from_venda_handler.h"
#include "core/fiscal/application/jobs/handlers/solicita_emissao_fiscal_venda_handler.h"
#include "core/fiscal/application/jobs/solicita_emissao_fiscal_venda_job.h"
#include "core/fiscal/factories/make_emitir_nota_dependency_reactor.h"
#include "core/fiscal/factories/make_fiscal_use_cases.h"
#include "core/job/engine_initializer.h"
#include "fakes/fake_http_server.h"
#include "fakes/fixed_database_source.h"
#include "shared/helpers/environment.h"
#include "shared/http/network_http_client.h"
#include "unit/core/job/job_test_support.h"
#include "unit/core/print/print_http_stack.h"
#include "unit/core/venda/venda_db_file.h"

#include <QTcpServer>

namespace pdv {
namespace {

using namespace std::chrono_literals;
using test::FakeHttpServer;
using test::runTask;

// A handler that does nothing, for the other modules' jobs.
class QuietHandler final : public JobHandler {
public:
    // The co_return makes this a coroutine that finishes at once, so a job given to it succeeds
    // without touching anything.
    [[nodiscard]] QCoro::Task<> call(JobEntity) override { co_return; }
};

// Runs the real engine, with its job table, retry policies and reactor, on the virtual clock. The
// two fiscal handlers talk to the local peer, and every other job gets a quiet handler. A test
// stores its sales, calls start, enqueues through emitir or solicitar, and then reads the job's
// row to see where it stands. Timers fire only when avancar moves the clock.
class FiscalJobsTest : public test::VendaDbFixture {
protected:
    // The connectivity service and the backend address are global, so both are in place before a
    // test starts the engine. The server's address is known by then because members are built
    // before this body runs.
    FiscalJobsTest() {
        clock.setNow(QDateTime(QDate(2026, 3, 10), QTime(12, 0, 0), Qt::LocalTime));
        TovraAppServices::setConnectivityService(connectivity);
        apontarPara(server.url(QStringLiteral("/api/v1")).toString());
    }
    // The engine is shut down first, while the handlers' captured fixture and the connectivity
    // service still exist. Only then are the globals cleared, and the last drain lets events
    // already queued run before the members go.
    ~FiscalJobsTest() override {
        initializer.shutdown();
        TovraAppServices::setConnectivityService(nullptr);
        TovraAppServices::setJobEngine(nullptr);
        Environment::load({});
        test::drainEvents();
    }

    // Called again by the lost connection test, before the engine starts, to swap the peer for a
    // closed port.
    void apontarPara(const QString &base) { Environment::load({{QStringLiteral("BACKEND_BASE_URL"), base}}); }

    std::vector<ToRegisterJob> table(std::shared_ptr<JobRepository> repository) {
        // Starts from the application's own table and changes only the handlers, so retries,
        // delays and the need for the internet are the registered ones.
        std::vector<ToRegisterJob> rows = EngineInitializer::defaultHandlers(repository, clock, databases);
        for (ToRegisterJob &row : rows) {
            if (row.key == JobKey::emitir_nota_from_venda) {
                // The use case and the repository are passed as functions, so the handler obtains
                // them through the fixture when it needs them. They capture this, which is why the
                // engine has to stop before the fixture is destroyed.
                row.handler = std::make_shared<EmitirNotaFromVendaHandler>(
                    [this] { return makeEmiteFiscalFromVenda(*databases, plain); }, [this] { return repo; }, clock);
            } else if (row.key == JobKey::solicita_emissao_fiscal_venda) {
                row.handler = std::make_shared<SolicitaEmissaoFiscalVendaHandler>(
                    [this] { return makeSolicitaEmissaoFiscalVenda(*databases, plain); });
            } else {
                row.handler = std::make_shared<QuietHandler>();
            }
        }
        return rows;
    }

    void start() {
        // Comes before emitir and solicitar, which take the engine from TovraAppServices. Rows
        // written earlier are already in the database when the engine starts.
        runTask(initializer.init(db));
        test::drainEvents();
    }
    /// A finished counter sale; synced when the back office has seen its finalization.
    void venda(const char *id, bool synced) {
        // The line's id is built from the sale's id, so several sales in one test never share a
        // line id.
        const QByteArray linha = QByteArray(id) + "-l1";
        ++numero;
        (void)runTask(repo->saveVenda("e1", numero, "t1",
                                      ptr(balcao({linhaCompleta(linha.constData(), "2026-03-10T15:10:00.000Z")}, numero, id))));
        // The finalization is written directly over the saved sale, leaving finalizacao_synced_at
        // for sincronizar. An unsynced sale is therefore finished but not yet acknowledged.
        c().execute(QStringLiteral("UPDATE venda SET data_finalizacao = '2026-03-10T15:20:00.000Z' WHERE id = ?"),
                    {QString::fromLatin1(id)});
        if (synced) sincronizar(id);
    }
    // This one column is what an emission waits for. Called after the engine has started, the
    // update is also the change that wakes a waiting job.
    void sincronizar(const char *id) {
        c().execute(QStringLiteral("UPDATE venda SET finalizacao_synced_at = '2026-03-10T15:20:03.000' WHERE id = ?"),
                    {QString::fromLatin1(id)});
    }
    // The summary's id comes from the sale's, "r-venda-1" for venda-1, so a sale can have only one
    // summary in these tests.
    void resumo(const char *vendaId, const char *status) {
        c().execute(QStringLiteral("INSERT INTO resumo_fiscal (id, status, numero, serie, data_emissao, tipo_doc, modelo, "
                                   "empresa_id, venda_gestor_id, venda_pos_id, data_criacao, data_ultima_modificacao, "
                                   "ocorrido_em, terminal_id) VALUES (?, ?, 12, '1', '2026-03-10T16:00:05.000Z', "
                                   "'NFCE', 65, 'e1', 'g-1', ?, '2026-03-10T16:00:05.000Z', "
                                   "'2026-03-10T16:00:05.000Z', '2026-03-10T16:00:05.000Z', 't1')"),
                    {QStringLiteral("r-") + QString::fromLatin1(vendaId), QString::fromLatin1(status),
                     QString::fromLatin1(vendaId)});
    }
    // Returns the job's id, which the tests use to follow its row through the states.
    QString emitir(const char *vendaId) {
        const JobEntity job = EmitirNotaFromVendaJob::createNow(QString::fromLatin1(vendaId), clock);
        runTask(TovraAppServices::jobEngine().enqueue(job));
        return job.id;
    }
    QString solicitar(const char *vendaId) {
        const JobEntity job = SolicitaEmissaoFiscalVendaJob::createNow(QString::fromLatin1(vendaId), clock);
        runTask(TovraAppServices::jobEngine().enqueue(job));
        return job.id;
    }
    // Reads the stored row and not the engine's memory. A job that isn't there gives an empty
    // text, which equals no state.
    [[nodiscard]] QString status(const QString &jobId) {
        const auto row = c().selectFirst(QStringLiteral("SELECT status FROM jobs WHERE id = ?"), {jobId});
        return row ? row->at(0).toText() : QString();
    }
    // A missing job gives -1, so it can't be mistaken for one that has spent no attempts.
    [[nodiscard]] int attempts(const QString &jobId) {
        const auto row = c().selectFirst(QStringLiteral("SELECT attempts FROM jobs WHERE id = ?"), {jobId});
        return row ? int(row->at(0).toInt()) : -1;
    }
    // Drains events on each try but never moves the virtual clock. A state that lies behind a
    // delay is reached only if avancar has already passed that delay.
    bool chega(const QString &jobId, const char *esperado) {
        return test::waitUntil([&] {
            test::drainEvents();
            return status(jobId) == QLatin1String(esperado);
        });
    }
    // Counts by method and full path, so requests for other sales and the PATCH of the flag are
    // left out.
    [[nodiscard]] int emissoesDe(const char *vendaId) const {
        const QString path = QStringLiteral("/api/v1/operacao-pdv/vendas/") + QString::fromLatin1(vendaId) +
                             QStringLiteral("/emitir-nota");
        return int(std::count_if(server.requests.begin(), server.requests.end(),
                                 [&](const FakeHttpServer::Request &r) { return r.method == "POST" && r.path == path; }));
    }
    void avancar(std::chrono::milliseconds passo) {
        clock.advance(passo);
        test::drainEvents();
    }

    FakeHttpServer server;
    std::shared_ptr<test::FakeConnectivity> connectivity = std::make_shared<test::FakeConnectivity>();
    test::SharedHttpStack stack{nullptr};
    std::shared_ptr<AppDatabaseSource> databases = std::make_shared<test::FixedDatabaseSource>(db);
    // The transfer time-out runs on the test's virtual time.
    std::shared_ptr<Scheduler> scheduler{std::shared_ptr<Scheduler>(), &clock};
    // Reads the scheduler when a client is made, so the client's time-out runs on the test's clock
    // and not on real time.
    FiscalHttpClientFactory plain = [this] {
        return std::make_unique<NetworkHttpClient>(sharedNetworkAccessManager(), scheduler);
    };
    // Declared after the server, the databases and the client factory, so it is destroyed before
    // them. The two functions supply the fixture's job table and the real reactor when the engine
    // is built.
    EngineInitializer initializer{
        clock, clock, databases, [this](std::shared_ptr<JobRepository> r) { return table(std::move(r)); },
        [this](std::shared_ptr<JobEngine> engine, std::shared_ptr<JobRepository> repository) -> std::shared_ptr<JobDependencyReactor> {
            return makeEmitirNotaDependencyReactor(std::move(engine), std::move(repository), *databases, clock, clock);
        }};
    int numero = 0;
};

TEST_F(FiscalJobsTest, theRegistrationGivesBothJobsFourRetriesAndTheNeedOfTheInternet) {
    for (const ToRegisterJob &row : EngineInitializer::defaultHandlers(std::make_shared<JobDbRepository>(db), clock, databases)) {
        // The table also holds the other modules' jobs, whose policies aren't this test's concern.
        if (row.key != JobKey::emitir_nota_from_venda && row.key != JobKey::solicita_emissao_fiscal_venda) continue;
        EXPECT_EQ(row.retryPolicy.maxRetries, 4);
        EXPECT_TRUE(row.requiresInternet);
        // No interval means the job isn't periodic: it runs because something enqueued it.
        EXPECT_FALSE(row.interval.has_value());
        std::vector<qint64> backoff;
        // Attempts are numbered from 1 and the delay doubles each time: 2000 ms after the first
        // failure, and 2000 x 2 x 2 = 8000 ms after the third.
        for (int n = 1; n <= 4; ++n) backoff.push_back(row.retryPolicy.delayForNextAttempt(n).count());
        EXPECT_EQ(backoff, (std::vector<qint64>{2000, 4000, 8000, 16000}));
    }
}

TEST_F(FiscalJobsTest, aSaleFinishedOfflineIsIssuedOneHundredMillisecondsAfterItsFinalizationIsSynced) {
    server.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply(201); };
    venda("venda-1", false);
    // Set before the engine starts, so the job finds the device offline and parks before any
    // request is made.
    connectivity->stable.setValue(false);
    start();
    const QString job = emitir("venda-1");
    ASSERT_TRUE(chega(job, "waiting_network"));

    // Back online, the job meets its second condition: the sale isn't synced, so it moves from one
    // wait to the other. Neither wait counts as an attempt.
    connectivity->stable.setValue(true);
    ASSERT_TRUE(chega(job, "waiting_dependency"));
    EXPECT_EQ(attempts(job), 0);

    sincronizar("venda-1");
    test::drainEvents();
    // The wake-up comes 100 ms after the sync is noticed. At 99 ms the job must still be waiting,
    // and the last millisecond releases it.
    avancar(99ms);
    EXPECT_EQ(status(job), QStringLiteral("waiting_dependency"));
    avancar(1ms);
    ASSERT_TRUE(chega(job, "completed"));
    // Exactly one request: neither the wait for the network nor the wait for the sync sent
    // anything.
    EXPECT_EQ(emissoesDe("venda-1"), 1);
    EXPECT_EQ(server.requests.front().body, R"({"modelo":65})");
}

TEST_F(FiscalJobsTest, fiveRefusalsFailTheJobAndTheSaleKeepsTheReasonButStaysFinished) {
    // A 500 is an answer, not a lost connection, so each one spends an attempt instead of parking
    // the job.
    server.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply(500, "quebrou"); };
    venda("venda-1", true);
    start();
    const QString job = emitir("venda-1");
    ASSERT_TRUE(test::waitUntil([&] { return emissoesDe("venda-1") == 1; }));
    // Counts the requests made so far, which is also the number of attempts the job's row must
    // show before each wait.
    int feitas = 1;
    for (const auto espera : {2000ms, 4000ms, 8000ms, 16000ms}) {
        // The failure has to be stored and the retry set before the clock moves. Advancing earlier
        // could use up the time before the delay had started to count.
        ASSERT_TRUE(test::waitUntil([&] {
            test::drainEvents();
            return status(job) == QLatin1String("pending") && attempts(job) == feitas;
        })) << feitas;
        // Checks each delay from both sides. For the first, nothing new is sent after 1999 ms and
        // the second request goes out at 2000 ms.
        avancar(espera - 1ms);
        EXPECT_EQ(emissoesDe("venda-1"), feitas);
        avancar(1ms);
        ASSERT_TRUE(test::waitUntil([&] { return emissoesDe("venda-1") == feitas + 1; })) << feitas;
        ++feitas;
    }
    // The fifth refusal finds no retry left: one first try plus four retries. The job fails
    // without a further wait.
    ASSERT_TRUE(chega(job, "failed"));
    EXPECT_EQ(emissoesDe("venda-1"), 5);

    const sql::SqlRow row = vendaRow(QStringLiteral("venda-1"));
    const Json feedback = Json::parse(row.at("feedback_emissao_fiscal").toText().toStdString());
    EXPECT_EQ(feedback["status"], "FAILED");
    EXPECT_EQ(feedback["reason"], "FAILED");
    // The stored reason is the message of the last error as the gateway words it, including the
    // peer's raw body.
    EXPECT_EQ(feedback["metadata"], Json::parse(R"({"reason":"(POST Error) emitir nota 500: quebrou"})"));
    // A failed emission doesn't reopen the sale: its finalization time stays in place beside the
    // feedback.
    EXPECT_FALSE(row.at("data_finalizacao").isNull());
}

TEST_F(FiscalJobsTest, aStallParksTheEmissionUntilTheNextFallbackPassWhileOnline) {
    bool primeira = true;
    server.handler = [&](const FakeHttpServer::Request &) {
        // The exchange returns true once and leaves false behind, so the first request stalls and
        // every later one is answered with 201.
        if (std::exchange(primeira, false)) return FakeHttpServer::Reply::stalled();
        return FakeHttpServer::Reply(201);
    };
    venda("venda-1", true);
    start();
    const QString job = emitir("venda-1");
    ASSERT_TRUE(test::waitUntil([&] { return emissoesDe("venda-1") == 1; }));
    // The clock moves only after the peer has the request. Thirty seconds is the transfer
    // time-out, which turns the stall into a lost connection.
    avancar(30s);
    ASSERT_TRUE(chega(job, "waiting_network"));
    // A lost connection is treated as waiting for the network, so none of the job's retries is
    // used up.
    EXPECT_EQ(attempts(job), 0);

    // The device never went offline: only the fallback pass takes the job again.
    avancar(29s);
    EXPECT_EQ(status(job), QStringLiteral("waiting_network"));
    // With 30 s for the stall and 29 s of waiting, the job is still parked at 59 s. It is taken
    // again when the virtual time since the start reaches 60 s.
    avancar(1s);
    ASSERT_TRUE(chega(job, "completed"));
    EXPECT_EQ(emissoesDe("venda-1"), 2);
}

TEST_F(FiscalJobsTest, onlyAnExactlyWrittenFinalStatusSkipsTheEmission) {
    server.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply(201); };
    // The number is how many requests the sale should cause. The four final statuses cause none,
    // while lower case, a pending status and an empty one don't count as final.
    const std::vector<std::pair<const char *, int>> cases = {
        {"EMITIDA", 0}, {"CANCELADA", 0}, {"REJEITADA", 0}, {"INUTILIZADA", 0}, {"emitida", 1}, {"PENDENTE", 1}, {"", 1}};
    start();
    for (const auto &[resumoStatus, enviadas] : cases) {
        // Each status gets a sale of its own, so summaries and request counts don't mix. The empty
        // status needs a word in its place to give a usable id.
        const QByteArray id = QByteArray("venda-") + (*resumoStatus ? resumoStatus : "vazio");
        venda(id.constData(), true);
        resumo(id.constData(), resumoStatus);
        const QString job = emitir(id.constData());
        // Skipping is a success: the job ends as completed whether or not a request was sent, so
        // only the count below tells the two apart.
        ASSERT_TRUE(chega(job, "completed")) << resumoStatus;
        EXPECT_EQ(emissoesDe(id.constData()), enviadas) << resumoStatus;
    }
}

TEST_F(FiscalJobsTest, ofTwoWaitingSalesOnlyTheSyncedOneWakes) {
    server.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply(201); };
    venda("venda-1", false);
    venda("venda-2", false);
    start();
    const QString primeiro = emitir("venda-1");
    const QString segundo = emitir("venda-2");
    ASSERT_TRUE(chega(primeiro, "waiting_dependency"));
    ASSERT_TRUE(chega(segundo, "waiting_dependency"));

    // Only the second sale is synced, though the first was enqueued earlier. The wake-up has to go
    // by sale, not by order in the queue.
    sincronizar("venda-2");
    test::drainEvents();
    avancar(100ms);
    ASSERT_TRUE(chega(segundo, "completed"));
    // Checked after the other job has finished, so the first had the same 100 ms to wake wrongly.
    EXPECT_EQ(status(primeiro), QStringLiteral("waiting_dependency"));
    EXPECT_EQ(emissoesDe("venda-1"), 0);
    EXPECT_EQ(emissoesDe("venda-2"), 1);
}

TEST_F(FiscalJobsTest, aLostConnectionParksTheEmissionButSpendsAnAttemptOfTheFlag) {
    QTcpServer probe;
    // The port is chosen by the system and then released, so connections to it are refused at
    // once.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    apontarPara(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(port));
    // The first sale is synced so that its emission gets as far as the network. The second isn't,
    // because the flag doesn't wait for the sync.
    venda("venda-1", true);
    venda("venda-2", false);
    start();
    const QString emissao = emitir("venda-1");
    ASSERT_TRUE(chega(emissao, "waiting_network"));
    EXPECT_EQ(attempts(emissao), 0);

    const QString flag = solicitar("venda-2");
    // Waits on the attempt count and not on the state, since a job that hasn't run yet can be
    // pending too.
    ASSERT_TRUE(test::waitUntil([&] {
        test::drainEvents();
        return attempts(flag) == 1;
    }));
    // Unlike the emission, the flag stays in the ordinary retry cycle: one attempt spent and the
    // next one due after its delay.
    EXPECT_EQ(status(flag), QStringLiteral("pending"));
}

TEST_F(FiscalJobsTest, theFlagSendsItsPatchOnceAndCompletes) {
    server.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply(200); };
    // The sale is left unsynced on purpose: the flag must go out all the same.
    venda("venda-1", false);
    start();
    const QString flag = solicitar("venda-1");
    ASSERT_TRUE(chega(flag, "completed"));
    ASSERT_EQ(server.requests.size(), 1U);
    EXPECT_EQ(server.requests[0].method, "PATCH");
    EXPECT_EQ(server.requests[0].path, QStringLiteral("/api/v1/operacao-pdv/vendas/venda-1"));
}

// The emission handler alone: what it waits for and the errors of a payload it can't use.
class EmitirNotaHandlerTest : public FiscalJobsTest {
protected:
    // Builds the job by hand instead of through createNow, so a test can give the handler a
    // payload with missing or malformed fields.
    JobEntity comPayload(const char *json) {
        JobEntity job;
        job.key = JobKey::emitir_nota_from_venda;
        job.payload = sql::JsonMap(Json::parse(json));
        return job;
    }
    // Calls the handler directly, with no engine to catch the error, retry or park the job, so the
    // message is the one the handler raised.
    QString falhaDe(const char *json) {
        try {
            runTask(handler.call(comPayload(json)));
        } catch (const PdvError &e) {
            return e.message();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("ok");
    }
    // Built from the same parts as the one in the engine's table, but called by the test itself.
    EmitirNotaFromVendaHandler handler{[this] { return makeEmiteFiscalFromVenda(*databases, plain); },
                                       [this] { return repo; }, clock};
};

TEST_F(EmitirNotaHandlerTest, runsOnlyOnceTheSaleIsStoredWithAReadableSyncTime) {
    venda("sincronizada", true);
    venda("pendente", false);
    venda("ilegivel", false);
    // A sync time that can't be read counts as not synced, so the job goes on waiting instead of
    // failing.
    c().execute(QStringLiteral("UPDATE venda SET finalizacao_synced_at = 'ontem' WHERE id = 'ilegivel'"));
    // A missing or empty vendaId may run: no sync could ever release it, so it goes ahead to the
    // call, which reports the missing id. An id whose sale isn't stored waits, as the sale may
    // still arrive.
    const std::vector<std::pair<const char *, bool>> cases = {
        {R"({"vendaId":"sincronizada","modelo":65})", true}, {R"({"vendaId":"pendente","modelo":65})", false},
        {R"({"vendaId":"ilegivel","modelo":65})", false},    {R"({"vendaId":"sumiu","modelo":65})", false},
        {R"({"modelo":65})", true},                          {R"({"vendaId":"","modelo":65})", true}};
    for (const auto &[payload, pode] : cases) EXPECT_EQ(runTask(handler.canRun(comPayload(payload))), pode) << payload;
}

TEST_F(EmitirNotaHandlerTest, aPayloadItCannotUseFailsNamingWhatIsWrong) {
    venda("venda-1", true);
    // A null id is treated like an absent one. A model has to be a whole number, so 65.5 is
    // refused as a value, while 1 is a number but no known model. 99999999999 doesn't fit in 32
    // bits and must appear in full in the message, not cut down to some other number. In the last
    // row the model is text and the missing sale is what gets reported.
    const std::vector<std::pair<const char *, const char *>> cases = {
        {R"({"modelo":65})", "(EmitirNotaFromVendaHandler) vendaId is required"},
        {R"({"vendaId":null,"modelo":65})", "(EmitirNotaFromVendaHandler) vendaId is required"},
        {R"({"vendaId":"venda-1"})", "Valor inválido para modelo: null"},
        {R"({"vendaId":"venda-1","modelo":"abc"})", "Valor inválido para modelo: abc"},
        {R"({"vendaId":"venda-1","modelo":65.5})", "Valor inválido para modelo: 65.5"},
        {R"({"vendaId":"venda-1","modelo":1})", "Modelo inválido: 1"},
        {R"({"vendaId":"venda-1","modelo":99999999999})", "Modelo inválido: 99999999999"},
        {R"({"vendaId":"sumiu","modelo":"65"})", "(EmitirNotaFromVendaHandler) Venda não encontrada para emissão"},
    };
    for (const auto &[payload, falha] : cases) EXPECT_EQ(falhaDe(payload), QString::fromUtf8(falha)) << payload;
    // None of these payloads may reach the back office: each is refused before a request is made.
    EXPECT_TRUE(server.requests.empty());
}

TEST_F(EmitirNotaHandlerTest, aSaleGoneBeforeTheLastFailureGetsNothingWritten) {
    const auto erro = std::make_exception_ptr(ApiError(QStringLiteral("(POST Error) emitir nota 500: x"), 500));
    // The final failure is normally recorded on the sale. With no such sale the error reaches the
    // caller, and the count below confirms that no row was created to hold the feedback.
    EXPECT_THROW(runTask(handler.onFailure(comPayload(R"({"vendaId":"sumiu","modelo":65})"), erro)), NotFoundDomainError);
    EXPECT_EQ(count(QStringLiteral("venda")), 0);
}

} // namespace
} // namespace pdv
