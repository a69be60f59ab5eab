// The table use cases end to end: two terminals of the seed's company, each over its own synced app.db and
// token, on the loopback back office's table-sharing server and socket. A's job engine runs on virtual
// time; the server and the sockets run on real time.

#include "core/job/engine_initializer.h"
#include "core/mesa/application/cache/pending_remote_mesa_deletion_store.h"
#include "core/mesa/application/jobs/handlers/delete_remote_lock_register_handler.h"
#include "core/mesa/application/jobs/handlers/delete_remote_mesa_handler.h"
#include "core/mesa/application/listeners/cleanup_pending_remote_mesa_deletion_listener.h"
#include "core/mesa/application/socket/mesa_socket_io_event_register.h"
#include "core/mesa/application/use_cases/add_new_mesa_use_case.h"
#include "core/mesa/application/use_cases/cancela_mesa_use_case.h"
#include "core/mesa/application/use_cases/mesa_queries.h"
#include "core/mesa/application/use_cases/on_back_to_mesas_without_save.h"
#include "core/mesa/factories/make_mesa_use_cases.h"
#include "core/mesa/application/cache/get_cached_mesas_resumidas.h"
#include "core/mesa/application/cache/mesa_cache_keys.h"
#include "core/mesa/factories/mesa_cache_factories.h"
#include "core/pdv_application/factories/make_finalize_venda_mesa.h"
#include "core/pdv_application/factories/make_on_save_mesa.h"
#include "core/pdv_application/use_cases/finalize_venda_mesa_use_case.h"
#include "core/pdv_application/use_cases/on_save_mesa_use_case.h"
#include "core/shared/cache/make_cache_store.h"
#include "core/shared/cache/tovra_app_services.h"
#include "core/venda/application/use_cases/add_produto_lancado_use_case.h"
#include "e2e/seed_session.h"
#include "e2e/shared_table_terminals.h"
#include "fakes/fixed_database_source.h"
#include "shared/async/virtual_time.h"
#include "shared/helpers/environment.h"
#include "shared/cache/cache_store.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/http/socket_io/socket_io_client.h"
#include "unit/core/job/job_test_support.h"
#include "support/escpos_decoder.h"
#include "core/shared/domain/documento_cpf_cnpj.h"

#include <QFile>
#include <QFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPromise>
#include <gtest/gtest.h>
#include <qcorofuture.h>

namespace pdv {
namespace {

using namespace std::chrono_literals;
using test::runTask;

// Base path of the table routes. The tests prefix it with a method and a space, as in "DELETE " +
// kRotaMesas + "/" + id, to match request log entries and to name the route a fault applies to.
const QString kRotaMesas = QStringLiteral("/compartilhador/api/v1/mesas");

// What one run throws, or "ok".
QString resultadoDe(const std::function<void()> &work) {
    // PdvError is caught first so that its own message() is returned; other standard exceptions
    // fall back to what(). An exception of neither kind passes through and fails the test.
    // Returning text lets a test compare a refusal and a success with the same EXPECT_EQ.
    try {
        work();
    } catch (const PdvError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("ok");
}

// The seed's company, as the persisted session names it too: the pending deletions are kept per company.
class EmpresaDaSeed final : public EmpresaRepository {
public:
    // Only the id is filled in; the other fields keep their defaults, so code that needs more of
    // the company than its id can't be tested through this repository.
    QCoro::Task<EmpresaEntity> getEmpresa() override {
        EmpresaEntity empresa;
        empresa.id = test::kSeedEmpresa;
        co_return empresa;
    }
    QCoro::Task<std::optional<ParametroEmpresaEntity>> getParametroEmpresa() override { co_return std::nullopt; }
};

// Marks the state as not loaded before init, so that each switch of terminal starts from an
// unloaded state instead of one still holding the previous terminal.
void comoTerminalDaSeed(const QString &terminalId) {
    TovraAppState::markNotLoaded();
    runTask(TovraAppState::init(std::make_shared<test::TerminalFixo>(terminalId), std::make_shared<EmpresaDaSeed>(),
                                test::windows));
}

// The jobs of the other modules do nothing here.
class JobInerte final : public JobHandler {
public:
    // Returns without throwing, so a job of such a key ends as a normal run with no side effect.
    [[nodiscard]] QCoro::Task<> call(JobEntity) override { co_return; }
};

// The kitchen's jobs, held while the test keeps them waiting in the engine.
class PedidosRetidos final : public JobHandler {
public:
    // Closes the gate: calls made from now on suspend on this promise's future. Without an earlier
    // reter() there is no promise and calls return at once, which is the initial state.
    void reter() {
        m_porta = std::make_shared<QPromise<void>>();
        m_porta->start();
    }
    // Finishing the promise resumes every call waiting on it, and dropping it lets later calls
    // through. With no gate closed it does nothing, so TearDown can call it whether or not the
    // test held any job.
    void soltar() {
        if (!m_porta) return;
        m_porta->finish();
        m_porta.reset();
    }
    [[nodiscard]] QCoro::Task<> call(JobEntity) override {
        if (!m_porta) co_return;
        // The future is taken into the coroutine's own frame before suspending, because soltar()
        // resets m_porta and the waiting call must not depend on that member afterwards.
        const QFuture<void> aberta = m_porta->future();
        co_await aberta;
    }

private:
    std::shared_ptr<QPromise<void>> m_porta;
};

// Runs one back office process and two terminals against it. Use cases act through a terminal's
// database and remote factories, but the session token and terminal context are process-wide, so a
// test calls comoA() or comoB() before acting as the other one. A has the full app side: pending
// deletions, event register and job engine. B only records the socket events it hears. Work queued
// in A's engine retries on tempo, while anything that crosses the server has to be awaited with
// waitUntil.
class MesaUseCasesEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // GoogleTest still runs TearDown after a skip or a failed assertion here, which is why
        // TearDown checks motorA and socketA before using them.
        if (const QString reason = test::BackOfficePeer::unavailableReason(); !reason.isEmpty()) {
            GTEST_SKIP() << reason.toStdString();
        }
        ASSERT_TRUE(backOffice->started()) << backOffice->output().toStdString();
        // The session is installed by address and stays a member: comoA() and comoB() later change
        // its token in place instead of installing another one.
        installPersistedAppState(&sessaoEmpresa);
        Environment::load(parseDotEnv(backOffice->environment()));
        TovraAppServices::setConnectivityService(conectividade);
        sessaoA = backOffice->login();
        sessaoB = test::loginNoTerminalB(*backOffice);
        ASSERT_FALSE(sessaoA.token.isEmpty());
        ASSERT_EQ(sessaoB.terminalId, test::kTerminalB);
        a = std::make_unique<test::TerminalCompartilhado>(*backOffice, sessaoA);
        b = std::make_unique<test::TerminalCompartilhado>(*backOffice, sessaoB);
        // Products, users and payment methods are read from each terminal's own app.db, so nothing
        // can start until both have received the seed. The database sources below are built only
        // after that.
        ASSERT_TRUE(test::waitUntil([&] { return a->sincronizado() && b->sincronizado(); }, 60'000)) << "o seed não chegou";
        dbsA = std::make_shared<test::FixedDatabaseSource>(a->sync.databases().appDb());
        dbsB = std::make_shared<test::FixedDatabaseSource>(b->sync.databases().appDb());

        // A's side of the app: its table events on the bus, its pending deletions unmarked by them, its engine.
        pendentesA = makePendingRemoteMesaDeletionStore(dbsA, tempo);
        // The listener is given a getter for the store and starts listening before socketA exists,
        // so no closing event can reach the bus with nobody there to unmark the table.
        limpezaA = std::make_unique<CleanupPendingRemoteMesaDeletionListener>([this] { return pendentesA; });
        limpezaA->listen();
        socketA = conecta(sessaoA);
        registro.registerOn(*socketA);
        socketB = conecta(sessaoB);
        // B's events bypass the bus and are only noted by name, in order of arrival. The list is
        // never cleared and carries no table id, so contains() means "heard at some point in this
        // test", which is enough while a test works on a single table.
        for (const QString &evento : {QStringLiteral("MESA_LOCK"), QStringLiteral("MESA_UNLOCK"), QStringLiteral("MESA_CLOSED")}) {
            socketB->on(evento, [this, evento](const Json &) { vistosPorB << evento; });
        }
        // Both sockets must be up before a test acts, since the tests wait for events that a
        // socket connected too late could miss.
        ASSERT_TRUE(test::waitUntil([&] { return socketA->connected() && socketB->connected(); }, 30'000));
        comoA();
        // The same virtual time is passed for both time arguments, so advancing tempo moves
        // everything the engine measures. The table callback swaps in the handlers of this test,
        // and A's context is set just before so that the engine starts as A.
        motorA = std::make_unique<EngineInitializer>(
            tempo, tempo, dbsA, [this](std::shared_ptr<JobRepository> r) { return tabelaA(std::move(r)); },
            EngineInitializer::ReactorFactory{});
        runTask(motorA->init(dbsA->appDb()));
    }
    // The order matters. Held kitchen jobs are released first so that none is left suspended when
    // the engine shuts down, and the register is disposed of while its socket still exists. The
    // process-wide services and state are cleared last, because they refer to members of this
    // fixture and the next test must not find them.
    void TearDown() override {
        pedidosA->soltar();
        if (motorA) motorA->shutdown();
        if (socketA) registro.dispose(*socketA);
        socketA.reset();
        socketB.reset();
        TovraAppServices::setJobEngine(nullptr);
        TovraAppServices::setConnectivityService(nullptr);
        installPersistedAppState(nullptr);
        TovraAppState::markNotLoaded();
        // Objects released with deleteLater() are freed only when their DeferredDelete event is
        // delivered, so that event type is sent explicitly before the remaining events are
        // drained.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        test::drainEvents();
    }

    // Starts the connection and returns without waiting for it; the caller has to check
    // connected(). The token is set before connect() so that it is there for the handshake.
    // Reconnection is off, so a lost socket stays lost and shows up as a timeout in the test
    // rather than being hidden.
    std::unique_ptr<SocketIoClient> conecta(const test::BackOfficeSession &sessao) {
        SocketIoOptions options;
        options.path = QStringLiteral("/ws");
        options.reconnection = false;
        auto socket = std::make_unique<SocketIoClient>(QUrl(backOffice->url()), options, qtScheduler);
        socket->setAuth(Json{{"token", (QStringLiteral("Bearer ") + sessao.token).toStdString()}});
        socket->connect();
        return socket;
    }
    // The session and terminal context the use cases read while one terminal acts.
    void comoA() {
        // Token and terminal change together; changing just one would mix one terminal's login
        // with the other's identity.
        sessaoEmpresa.token = sessaoA.token;
        comoTerminalDaSeed(sessaoA.terminalId);
    }
    void comoB() {
        sessaoEmpresa.token = sessaoB.token;
        comoTerminalDaSeed(sessaoB.terminalId);
    }
    // The lambdas keep a reference to the terminal and ask it for its remotes at each call, so
    // whatever is built from them must not outlive a or b.
    static MesaRemoteFactories remotoDe(const test::TerminalCompartilhado &t) {
        return {[&t] { return t.vendas(); }, [&t] { return t.locks(); }};
    }
    // Starts from the app's default rows, so every key stays registered, and replaces the handlers
    // in place. Lock releases and table deletions go to A's real remotes, kitchen orders go to the
    // gate in pedidosA, receipts keep the app's handler, and the rest become inert. A key added to
    // the defaults is therefore inert here until it gets its own branch.
    std::vector<ToRegisterJob> tabelaA(std::shared_ptr<JobRepository> repository) {
        std::vector<ToRegisterJob> rows = EngineInitializer::defaultHandlers(repository, tempo, dbsA);
        for (ToRegisterJob &row : rows) {
            if (row.key == JobKey::delete_remote_lock_register) {
                row.handler = std::make_shared<DeleteRemoteLockRegisterHandler>([this] { return a->locks(); });
            } else if (row.key == JobKey::delete_remote_mesa) {
                row.handler = std::make_shared<DeleteRemoteMesaHandler>([this] { return a->vendas(); });
            } else if (row.key == JobKey::print_order) {
                row.handler = pedidosA;
            } else if (row.key == JobKey::print_checkout) {
                // The app's own receipt job, on the seed's finalization printer (the back office's "Bar" sink).
            } else {
                row.handler = std::make_shared<JobInerte>();
            }
        }
        return rows;
    }
    // The route is the method, a space and the path, and the count covers every logged request to
    // it, so an exact number also proves that nothing was sent twice.
    [[nodiscard]] int chamadas(const QString &rota) const { return int(backOffice->logOf(rota).size()); }
    // Lists the open tables as the server reports them to that terminal, adding "*" to the id of a
    // locked one: a locked table x gives "x*", a free one gives "x". A single comparison thus
    // checks both presence and lock. Pending deletions are not filtered out here.
    [[nodiscard]] QStringList abertasEm(const test::TerminalCompartilhado &t, const std::shared_ptr<test::FixedDatabaseSource> &dbs) {
        QStringList ids;
        for (const MesaResumidaResponse &m : runTask(makeListMesasAbertasResumidas(PersistenceLocation::remote, dbs, remotoDe(t))->execute())) {
            ids << m.id + (m.bloqueada ? QStringLiteral("*") : QString());
        }
        return ids;
    }
    [[nodiscard]] QStringList visiveisEmA() {
        // Takes the text before the first "*", so both "x*" and "x" are looked up as x. Without it
        // a locked table would never match its pending mark and would appear visible.
        const std::function<QString(const QString &)> id = [](const QString &m) { return m.section(u'*', 0, 0); };
        const QStringList abertas = abertasEm(*a, dbsA);
        const std::vector<QString> visiveis = runTask(pendentesA->filterVisible(std::vector<QString>(abertas.begin(), abertas.end()), id));
        return QStringList(visiveis.begin(), visiveis.end());
    }
    /// Status and payload of A's jobs of one key, oldest first.
    [[nodiscard]] QList<QPair<QString, QJsonObject>> jobsEmA(const QString &key) {
        // Rows with the same created_at fall back to insertion order through rowid, so the tests
        // can address the jobs by index.
        QList<QPair<QString, QJsonObject>> jobs;
        for (const auto &row : a->sync.connection()->select(
                 QStringLiteral("SELECT status, payload FROM jobs WHERE key = ? ORDER BY created_at, rowid"), {key})) {
            jobs.append({row.at(0).toText(), QJsonDocument::fromJson(row.at(1).toText().toUtf8()).object()});
        }
        return jobs;
    }
    /// The ids of A's stored print events of a sale, oldest first.
    [[nodiscard]] QStringList eventosEmA(const QString &vendaId) {
        QStringList ids;
        for (const auto &row : a->sync.connection()->select(
                 QStringLiteral("SELECT id FROM order_printing_job WHERE venda_id = ? ORDER BY rowid"), {vendaId})) {
            ids << row.at(0).toText();
        }
        return ids;
    }
    // Dereferences the first row without checking it, so the query has to return one. COUNT and
    // COALESCE(MAX(...), 0) always do, even on an empty table; a lookup by id needs a row known to
    // exist.
    [[nodiscard]] qint64 contaEmA(const QString &sql, const sql::SqlParams &params = {}) {
        return a->sync.connection()->selectFirst(sql, params)->at(0).toInt();
    }
    // Attempts tell a job that waits for a retry from one that has not run: {"pending", 1} has
    // spent one run, {"pending", 0} none.
    [[nodiscard]] QList<QPair<QString, qint64>> jobsDeExclusaoEmA() {
        QList<QPair<QString, qint64>> jobs;
        for (const auto &row : a->sync.connection()->select(
                 QStringLiteral("SELECT status, attempts FROM jobs WHERE key = 'delete_remote_mesa' ORDER BY created_at, rowid"))) {
            jobs.append({row.at(0).toText(), row.at(1).toInt()});
        }
        return jobs;
    }

    // Declared before backOffice because the seed is written into this folder while backOffice is
    // being initialized. Members are destroyed in reverse order, so the folder also outlives the
    // server.
    QTemporaryDir pasta;
    std::unique_ptr<test::BackOfficePeer> backOffice = std::make_unique<test::BackOfficePeer>(
        QStringList{QStringLiteral("--seed"), test::seedComDoisTerminais(pasta)});
    test::SeedSession sessaoEmpresa;
    test::ServicosAutenticados servicos;
    std::shared_ptr<test::FakeConnectivity> conectividade = std::make_shared<test::FakeConnectivity>();
    test::BackOfficeSession sessaoA;
    test::BackOfficeSession sessaoB;
    std::unique_ptr<test::TerminalCompartilhado> a;
    std::unique_ptr<test::TerminalCompartilhado> b;
    std::shared_ptr<test::FixedDatabaseSource> dbsA;
    std::shared_ptr<test::FixedDatabaseSource> dbsB;
    // Starts at the real present and is shared by A's engine, stores and sales. B's use case takes
    // the real clock in relogioB instead.
    VirtualTime tempo{QDateTime::currentDateTimeUtc()};
    SystemClock relogioB;
    QtScheduler qtScheduler;
    std::shared_ptr<PendingRemoteMesaDeletionStore> pendentesA;
    std::unique_ptr<CleanupPendingRemoteMesaDeletionListener> limpezaA;
    MesaSocketIoEventRegister registro;
    std::unique_ptr<SocketIoClient> socketA;
    std::unique_ptr<SocketIoClient> socketB;
    QStringList vistosPorB;
    // Created with the fixture, before the engine asks for its handler table, and kept here so
    // that the test can work the gate the engine's handler waits on.
    std::shared_ptr<PedidosRetidos> pedidosA = std::make_shared<PedidosRetidos>();
    // Declared last so that it is destroyed first, while the database source, the clock and the
    // handlers it uses still exist.
    std::unique_ptr<EngineInitializer> motorA;
};

// Follows one table through its whole life: opened and locked by A, refused to B, released, opened
// by B, cancelled by A while the server drops the deletion, and finally deleted on the retry.
// Between steps it checks three views that can disagree for a while: A's local rows and jobs, A's
// visible list, and the server's list as B sees it.
TEST_F(MesaUseCasesEndToEnd, aTableIsLockedReleasedAndCancelledAcrossTwoTerminalsThroughADroppedDeletion) {
    const UsuarioPdvEntity ana = a->usuario(test::kAna);
    const UsuarioPdvEntity bruno = b->usuario(test::kBruno);
    ASSERT_FALSE(ana.id.isEmpty());
    ASSERT_FALSE(bruno.id.isEmpty());

    // A adds table 7 with a bottle of water: stored, then locked.
    const AddProdutoLancadoUseCase lancar(tempo);
    const VendaMesaEntity vazia =
        VendaMesaEntity::create(tempo, true, QStringLiteral("7"), {}, RegistroPagamentosEntity::create({}), ana);
    // Adding a product returns a new sale in .venda and leaves vazia as it was, so the result has
    // to be carried forward.
    const VendaPtr comAgua = lancar.execute(a->produto(QStringLiteral("Água mineral")), ana, vazia).venda;
    // The cast to a reference throws std::bad_cast if the result is no longer a table sale. The
    // reference points into comAgua, which has to stay alive as long as mesaA is used.
    const auto &mesaA = dynamic_cast<const VendaMesaEntity &>(*comAgua);
    const QString id = mesaA.id();
    const VendaMesaEntity aberta = runTask(
        makeAddNewMesaUseCase(PersistenceLocation::remote, dbsA, tempo, remotoDe(*a))->execute(mesaA, ana, {QStringLiteral("3")}));
    EXPECT_EQ(aberta.produtosLancados().size(), 1U);
    const QJsonArray log = backOffice->log();
    // -1 means "not found". With the save logged at index 12 and the lock at 13 both checks below
    // pass; a missing save fails the first, and a missing or earlier lock fails the second.
    // Locking first would ask for a lock on a table the server does not have yet.
    int salvou = -1;
    int bloqueou = -1;
    for (int i = 0; i < log.size(); ++i) {
        const QJsonObject e = log.at(i).toObject();
        const QString rota = e.value(QStringLiteral("method")).toString() + u' ' + e.value(QStringLiteral("path")).toString();
        if (rota == QStringLiteral("POST ") + kRotaMesas) salvou = i;
        if (rota == QStringLiteral("POST ") + kRotaMesas + u'/' + id + QStringLiteral("/lock")) bloqueou = i;
    }
    EXPECT_GE(salvou, 0);
    EXPECT_GT(bloqueou, salvou);

    // B sees it locked and can't open it.
    comoB();
    EXPECT_EQ(abertasEm(*b, dbsB), QStringList{id + u'*'});
    const auto abrirEmB = makeOnOpenExistentMesaUseCase(PersistenceLocation::remote, dbsB, relogioB, remotoDe(*b));
    // The refusal names who holds the table.
    const QString recusa = resultadoDe([&] { runTask(abrirEmB->execute(id, bruno)); });
    EXPECT_TRUE(recusa.startsWith(QStringLiteral("A mesa está sendo utilizada por "))) << recusa.toStdString();
    // The anonymous message begins with the same words, so the prefix check alone would accept it.
    // This one proves that a name was filled in.
    EXPECT_NE(recusa, QStringLiteral("A mesa está sendo utilizada por outro usuário no momento"));

    // A goes back to the tables with its water stored: the lock release runs and B hears of it.
    comoA();
    runTask(makeOnBackToMesasWithoutSave(PersistenceLocation::remote, dbsA, tempo, remotoDe(*a))->execute(aberta));
    ASSERT_TRUE(test::waitUntil([&] { return vistosPorB.contains(QStringLiteral("MESA_UNLOCK")); }, 20'000));
    // Exactly one release request: the event B heard came from this single call and not from a
    // repeated one.
    EXPECT_EQ(chamadas(QStringLiteral("DELETE ") + kRotaMesas + u'/' + id + QStringLiteral("/lock")), 1);
    comoB();
    EXPECT_EQ(resultadoDe([&] { runTask(abrirEmB->execute(id, bruno)); }), QStringLiteral("ok"));

    // A cancels while the back office drops the deletion twice.
    comoA();
    // COALESCE turns the null of an empty table into 0, so the next number is the highest plus one
    // in either case: 0 gives 1, 41 gives 42.
    const qint64 maiorAntes = a->sync.connection()->selectFirst(QStringLiteral("SELECT COALESCE(MAX(numero_venda), 0) FROM venda"))->at(0).toInt();
    const QString rotaExclusao = QStringLiteral("DELETE ") + kRotaMesas + u'/' + id;
    // No "times" is given, so the fault keeps dropping deletions until the faults are cleared
    // further down. The delay in the next test, in contrast, is limited to one request.
    ASSERT_TRUE(backOffice->addFault({{QStringLiteral("route"), rotaExclusao}, {QStringLiteral("kind"), QStringLiteral("drop")}}));
    const auto cancelar = makeCancelaMesaUseCase(dbsA, tempo);
    // The reason goes in with spaces around it and is expected in the row without them, so this
    // also covers the trimming.
    runTask(cancelar->execute(aberta, ana, QStringLiteral(" cliente desistiu ")));
    const auto guardada = a->sync.connection()->selectFirst(
        QStringLiteral("SELECT numero_venda, motivo_cancelamento FROM venda WHERE id = ?"), {id});
    ASSERT_TRUE(guardada.has_value());
    EXPECT_EQ(guardada->at(0).toInt(), maiorAntes + 1);
    EXPECT_EQ(guardada->at(1).toText(), QStringLiteral("cliente desistiu"));
    EXPECT_TRUE(runTask(pendentesA->contains(id)));
    // The dropped deletion spends its first run and waits for its retry; the table stays hidden from A.
    ASSERT_TRUE(test::waitUntil([&] {
        // Events are drained inside the predicate so that the engine's queued work can proceed.
        // Virtual time is not advanced, so the retry cannot come due and {"pending", 1} is a state
        // the test can rely on.
        test::drainEvents();
        return jobsDeExclusaoEmA() == QList<QPair<QString, qint64>>{{QStringLiteral("pending"), 1}};
    }, 20'000)) << chamadas(rotaExclusao);
    EXPECT_EQ(visiveisEmA(), QStringList{});
    // The server never got the deletion, so it still lists the table, locked since B opened it.
    // Only A's pending mark hides it, and only from A.
    EXPECT_EQ(abertasEm(*b, dbsB), QStringList{id + u'*'});

    // The operator cancels again meanwhile: nothing is added, the deletion is only asked again.
    const qint64 vendasAntes = a->sync.connection()->selectFirst(QStringLiteral("SELECT COUNT(*) FROM venda"))->at(0).toInt();
    runTask(cancelar->execute(aberta, ana, QStringLiteral("cliente desistiu")));
    EXPECT_EQ(a->sync.connection()->selectFirst(QStringLiteral("SELECT COUNT(*) FROM venda"))->at(0).toInt(), vendasAntes);
    EXPECT_EQ(a->sync.connection()->selectFirst(QStringLiteral("SELECT numero_venda FROM venda WHERE id = ?"), {id})->at(0).toInt(),
              maiorAntes + 1);
    ASSERT_TRUE(test::waitUntil([&] {
        test::drainEvents();
        // The second cancel queued a job of its own, which was dropped on its first run too. The
        // first job still shows one attempt because virtual time has not moved.
        return jobsDeExclusaoEmA() == QList<QPair<QString, qint64>>{{QStringLiteral("pending"), 1}, {QStringLiteral("pending"), 1}};
    }, 20'000));
    EXPECT_TRUE(runTask(pendentesA->contains(id)));

    // The back office answers the retries: deleted, and the socket's MESA_CLOSED drops it everywhere.
    ASSERT_EQ(backOffice->call("DELETE", QStringLiteral("/_control/faults")).status, 204);
    tempo.advance(2s);
    ASSERT_TRUE(test::waitUntil([&] { return vistosPorB.contains(QStringLiteral("MESA_CLOSED")); }, 20'000));
    // B hearing the event does not mean that A's socket has handled it, so the removal of A's mark
    // is awaited separately.
    ASSERT_TRUE(test::waitUntil([&] {
        test::drainEvents();
        return !runTask(pendentesA->contains(id));
    }, 20'000));
    ASSERT_TRUE(test::waitUntil([&] {
        test::drainEvents();
        const auto jobs = jobsDeExclusaoEmA();
        // Both jobs target the same table, so whichever arrives second asks for one already
        // deleted. It has to complete as well instead of going on retrying.
        return jobs.size() == 2 && jobs[0].first == QStringLiteral("completed") && jobs[1].first == QStringLiteral("completed");
    }, 20'000));
    EXPECT_TRUE(abertasEm(*a, dbsA).isEmpty());
    comoB();
    EXPECT_TRUE(abertasEm(*b, dbsB).isEmpty());
}

// The product names a print_order job was given to print.
QStringList nomesDoPedido(const QJsonObject &payload) {
    // Missing keys read as an empty object or array, so a payload without orderData gives an empty
    // list and no error. Names keep the order of the payload.
    QStringList nomes;
    for (const QJsonValue &linha : payload.value(QStringLiteral("orderData")).toObject().value(QStringLiteral("produtosPrinting")).toArray()) {
        nomes << linha.toObject().value(QStringLiteral("nome")).toString();
    }
    return nomes;
}

// Checks that each stage of a shared table has its effects exactly once: one event and one job per
// save holding just the new lines, nothing stored for a save that loses its connection, and a
// finalization that cannot be repeated. It compares job rows, event rows and sale rows before and
// after each stage.
TEST_F(MesaUseCasesEndToEnd, aSharedTableIsSavedPrintedAndFinalizedOnceAcrossTwoTerminals) {
    const UsuarioPdvEntity ana = a->usuario(test::kAna);
    ASSERT_FALSE(ana.id.isEmpty());
    const MeioPagamentoEntity dinheiro = a->meioPagamento(test::kDinheiro);
    ASSERT_FALSE(dinheiro.nome.isEmpty());
    const AddProdutoLancadoUseCase lancar(tempo);
    const auto salvar = makeOnSaveMesaUseCase(PersistenceLocation::remote, dbsA, tempo, remotoDe(*a));

    // A opens table 9 (stored and locked), then saves it with two new lines while the kitchen's jobs wait.
    const VendaMesaEntity aberta = runTask(makeAddNewMesaUseCase(PersistenceLocation::remote, dbsA, tempo, remotoDe(*a))
                                               ->execute(VendaMesaEntity::create(tempo, true, QStringLiteral("9"), {},
                                                                                 RegistroPagamentosEntity::create({}), ana),
                                                         ana, {}));
    const QString id = aberta.id();
    ASSERT_TRUE(test::waitUntil([&] { return vistosPorB.contains(QStringLiteral("MESA_LOCK")); }, 20'000));
    // Closed before the first save, so that its kitchen job is still unfinished when the second
    // save comes. That is the case in which lines already handed to a waiting job could be printed
    // again.
    pedidosA->reter();
    // Each call builds on the sale returned by the previous one. Starting again from aberta would
    // lose the line already added.
    VendaPtr venda = lancar.execute(a->produto(QStringLiteral("Água mineral")), ana, aberta).venda;
    venda = lancar.execute(a->produto(QStringLiteral("Filé à parmegiana")), ana, *venda).venda;
    runTask(salvar->execute(std::dynamic_pointer_cast<const VendaMesaEntity>(venda)));

    const QStringList primeiro = eventosEmA(id);
    ASSERT_EQ(primeiro.size(), 1);
    auto pedidos = jobsEmA(QStringLiteral("print_order"));
    ASSERT_EQ(pedidos.size(), 1);
    // The stored event and the job are tied by this id: the payload has to name the row just
    // written to order_printing_job.
    EXPECT_EQ(pedidos[0].second.value(QStringLiteral("printingJobId")).toString(), primeiro[0]);
    // A missing key would read as undefined, which differs from false, so this also proves that
    // the key is present.
    EXPECT_EQ(pedidos[0].second.value(QStringLiteral("removeRemoteRegistry")), QJsonValue(false));
    EXPECT_EQ(nomesDoPedido(pedidos[0].second), (QStringList{QStringLiteral("Água mineral"), QStringLiteral("Filé à parmegiana")}));

    // A third line saved while that job still waits gets its own event and job, with that line alone.
    venda = lancar.execute(a->produto(QStringLiteral("Café expresso")), ana, *venda).venda;
    runTask(salvar->execute(std::dynamic_pointer_cast<const VendaMesaEntity>(venda)));
    const QStringList eventos = eventosEmA(id);
    ASSERT_EQ(eventos.size(), 2);
    pedidos = jobsEmA(QStringLiteral("print_order"));
    ASSERT_EQ(pedidos.size(), 2);
    // Only "not completed" is required, since the exact status of a job held inside its handler
    // does not matter here.
    EXPECT_NE(pedidos[0].first, QStringLiteral("completed"));
    EXPECT_EQ(pedidos[1].second.value(QStringLiteral("printingJobId")).toString(), eventos[1]);
    EXPECT_EQ(nomesDoPedido(pedidos[1].second), QStringList{QStringLiteral("Café expresso")});

    // The kitchen takes them; the lock releases run after them and B hears of it.
    pedidosA->soltar();
    ASSERT_TRUE(test::waitUntil([&] { return vistosPorB.contains(QStringLiteral("MESA_UNLOCK")); }, 20'000));
    // Each of the two saves queued a lock release. The event B heard proves one of them at most,
    // so both rows are awaited.
    ASSERT_TRUE(test::waitUntil([&] {
        test::drainEvents();
        const auto liberacoes = jobsEmA(QStringLiteral("delete_remote_lock_register"));
        return liberacoes.size() == 2 && liberacoes[0].first == QStringLiteral("completed") &&
               liberacoes[1].first == QStringLiteral("completed");
    }, 20'000));
    for (const auto &pedido : jobsEmA(QStringLiteral("print_order"))) EXPECT_EQ(pedido.first, QStringLiteral("completed"));

    // The back office stalls mid-save: a lost connection, and no event or job is stored for it.
    const VendaPtr comPudim = lancar.execute(a->produto(QStringLiteral("Pudim de leite")), ana, *venda).venda;
    const qint64 jobsAntes = contaEmA(QStringLiteral("SELECT COUNT(*) FROM jobs"));
    // One request is held for 4000 ms, longer than the client waits, so the save ends in
    // ConnectionError. With "times" at 1 the later requests are answered normally.
    ASSERT_TRUE(backOffice->addFault({{QStringLiteral("route"), QStringLiteral("POST ") + kRotaMesas},
                                      {QStringLiteral("kind"), QStringLiteral("delay")},
                                      {QStringLiteral("ms"), 4000},
                                      {QStringLiteral("times"), 1}}));
    const auto salvarComPudim = [&] { runTask(salvar->execute(std::dynamic_pointer_cast<const VendaMesaEntity>(comPudim))); };
    EXPECT_THROW(salvarComPudim(), ConnectionError);
    // The whole list of ids is compared, so an event replaced by another one would be noticed as
    // well as an extra one.
    EXPECT_EQ(eventosEmA(id), eventos);
    EXPECT_EQ(contaEmA(QStringLiteral("SELECT COUNT(*) FROM jobs")), jobsAntes);
    // Let the stalled request land before the table goes on.
    (void)test::waitUntil([] { return false; }, 3000);

    // Paid and finalized: a numbered local row, its prints, the mark, the cached list gone, the deletion.
    const auto lista = makeCachedMesasResumidas(dbsA, tempo);
    // Even an empty list creates the cache entry. The read below confirms that it is there, so
    // finding it gone after the finalization proves a removal and not an entry that never existed.
    runTask(lista->writeThrough({}));
    const auto cache = makeMultilevelCacheStore(*dbsA);
    const QString chave = mesa_cache::mesasResumidasKey(test::kSeedEmpresa);
    ASSERT_TRUE(runTask(cache->read(chave)).has_value());
    const qint64 maiorAntes = contaEmA(QStringLiteral("SELECT COALESCE(MAX(numero_venda), 0) FROM venda"));
    // Pays exactly the total, so nothing is left owing and there is no change.
    const VendaPtr paga = venda->addNewPagamento(tempo, dinheiro, ana, venda->valorFinalVenda().toDouble()).venda;
    const auto finalizar = makeFinalizeVendaMesaUseCase(PersistenceLocation::remote, dbsA, tempo);
    // Used twice with the same paga, which is const and never updated by the first run. The
    // refusal of the second run therefore has to come from what the first one stored. A fiscal
    // failure is reported by the EXPECT and does not alter the text resultadoDe returns.
    const auto fechar = [&] {
        const FinalizeVendaResult r = runTask(finalizar->execute(std::dynamic_pointer_cast<const VendaMesaEntity>(paga),
                                                                 FiscalPayload{FiscalOption::imprimir, {}}));
        EXPECT_FALSE(r.fiscalFalhou()) << r.falhaFiscal.value_or(QString()).toStdString();
    };
    ASSERT_EQ(resultadoDe(fechar), QStringLiteral("ok"));
    const auto linha = a->sync.connection()->selectFirst(
        QStringLiteral("SELECT numero_venda, status_mesa, terminal_id FROM venda WHERE id = ?"), {id});
    ASSERT_TRUE(linha.has_value());
    EXPECT_EQ(linha->at(0).toInt(), maiorAntes + 1);
    EXPECT_EQ(linha->at(1).toText(), QStringLiteral("encerrada"));
    EXPECT_EQ(linha->at(2).toText(), sessaoA.terminalId);
    pedidos = jobsEmA(QStringLiteral("print_order"));
    ASSERT_EQ(pedidos.size(), 3);
    // The finalization has no new lines for the kitchen, so its order job carries no orderData and
    // serves to ask for the removal of the remote record.
    EXPECT_EQ(pedidos[2].second.value(QStringLiteral("removeRemoteRegistry")), QJsonValue(true));
    EXPECT_FALSE(pedidos[2].second.contains(QStringLiteral("orderData")));
    const auto recibos = jobsEmA(QStringLiteral("print_checkout"));
    ASSERT_EQ(recibos.size(), 1);
    // The payload holds the text "false", not a boolean. QJsonValue compares types too, so a
    // change to a real boolean would fail here.
    EXPECT_EQ(recibos[0].second.value(QStringLiteral("imprimirContingencia")), QJsonValue(QStringLiteral("false")));
    // Checked before waiting for MESA_CLOSED, because that event is what removes the mark on A.
    EXPECT_TRUE(runTask(pendentesA->contains(id)));
    EXPECT_FALSE(runTask(cache->read(chave)).has_value());
    ASSERT_TRUE(test::waitUntil([&] { return vistosPorB.contains(QStringLiteral("MESA_CLOSED")); }, 20'000));
    ASSERT_TRUE(test::waitUntil([&] {
        test::drainEvents();
        const auto exclusoes = jobsDeExclusaoEmA();
        return exclusoes.size() == 1 && exclusoes[0].first == QStringLiteral("completed");
    }, 20'000));

    // The operator presses finalize again: refused, and no second number, row or job.
    const qint64 vendas = contaEmA(QStringLiteral("SELECT COUNT(*) FROM venda"));
    const qint64 jobs = contaEmA(QStringLiteral("SELECT COUNT(*) FROM jobs"));
    EXPECT_EQ(resultadoDe(fechar), QStringLiteral("Venda já finalizada ou cancelada"));
    EXPECT_EQ(contaEmA(QStringLiteral("SELECT COUNT(*) FROM venda")), vendas);
    EXPECT_EQ(contaEmA(QStringLiteral("SELECT COUNT(*) FROM jobs")), jobs);
    EXPECT_EQ(contaEmA(QStringLiteral("SELECT numero_venda FROM venda WHERE id = ?"), {id}), maiorAntes + 1);
}

// Covers a document added after the table's last save. The copy sent to the server has no CPF, so
// the receipt shows it only if it is built from the sale being finalized. The receipt goes through
// the engine and the app's own handler to the back office's printer, where its bytes are read
// back.
TEST_F(MesaUseCasesEndToEnd, aSharedTableFinishedWithACpfPrintsItsReceiptWithTheCpfAndTheFinishTime) {
    const UsuarioPdvEntity ana = a->usuario(test::kAna);
    const MeioPagamentoEntity dinheiro = a->meioPagamento(test::kDinheiro);
    const AddProdutoLancadoUseCase lancar(tempo);
    const auto salvar = makeOnSaveMesaUseCase(PersistenceLocation::remote, dbsA, tempo, remotoDe(*a));
    const VendaMesaEntity aberta = runTask(makeAddNewMesaUseCase(PersistenceLocation::remote, dbsA, tempo, remotoDe(*a))
                                               ->execute(VendaMesaEntity::create(tempo, true, QStringLiteral("7"), {},
                                                                                 RegistroPagamentosEntity::create({}), ana),
                                                         ana, {}));
    VendaPtr venda = lancar.execute(a->produto(QStringLiteral("Água mineral")), ana, aberta).venda;
    // Saved (and so posted to the table server) before the customer names a document.
    runTask(salvar->execute(std::dynamic_pointer_cast<const VendaMesaEntity>(venda)));
    ASSERT_TRUE(backOffice->setPrinterMode(QStringLiteral("Bar"), QStringLiteral("none")));
    // Baseline for the wait below: a new receipt is recognized by the count growing, whatever the
    // printer had already received.
    const int recibosAntes = int(backOffice->printerJobs(QStringLiteral("Bar")).size());

    // Returns a new sale with the document; the payment is added to that result, so paga carries
    // both. This change is not saved to the server before finalizing.
    venda = venda->setDocumentoCpfCnpj(tempo, DocumentoCpfCnpj::create(QStringLiteral("529.982.247-25")));
    // Pays 5 more than the total, so a total of 4 would be paid with 9, and finalizing has to
    // accept an overpayment in cash.
    const VendaPtr paga = venda->addNewPagamento(tempo, dinheiro, ana, venda->valorFinalVenda().toDouble() + 5).venda;
    const auto finalizar = makeFinalizeVendaMesaUseCase(PersistenceLocation::remote, dbsA, tempo);
    const FinalizeVendaResult r = runTask(finalizar->execute(std::dynamic_pointer_cast<const VendaMesaEntity>(paga),
                                                             FiscalPayload{FiscalOption::imprimir, {}}));
    ASSERT_FALSE(r.fiscalFalhou()) << r.falhaFiscal.value_or(QString()).toStdString();

    ASSERT_TRUE(test::waitUntil([&] {
        test::drainEvents();
        return int(backOffice->printerJobs(QStringLiteral("Bar")).size()) > recibosAntes;
    }, 20'000)) << "no receipt reached the finalization printer";
    const QJsonArray recibos = backOffice->printerJobs(QStringLiteral("Bar"));
    // The printer's entry gives the path of a file with the raw ESC/POS bytes, so it is opened in
    // binary and decoded to text before searching. The last entry is the one the wait above let
    // through.
    QFile arquivo(recibos.last().toObject().value(QStringLiteral("file")).toString());
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QString recibo = test::decodeEscPos(arquivo.readAll());
    EXPECT_TRUE(recibo.contains(QStringLiteral("CPF/CNPJ do consumidor: "))) << recibo.toStdString();
    // Accepts the number with or without punctuation: the test requires the document on the
    // receipt, not a particular format.
    EXPECT_TRUE(recibo.contains(QStringLiteral("529.982.247-25")) || recibo.contains(QStringLiteral("52998224725")))
        << recibo.toStdString();
    // Only the label is checked. The time after it depends on when the test runs, so it is not
    // compared.
    EXPECT_TRUE(recibo.contains(QStringLiteral("H. FIN: "))) << recibo.toStdString();
}

} // namespace
} // namespace pdv
