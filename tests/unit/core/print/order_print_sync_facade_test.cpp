/*
 * Exercises the facade that records printing events in the terminal's database and, for a remote
 * sale, also talks to the sharing server. createPendingEvent stamps the event with the clock,
 * stores it locally and then posts it, or at finalization has the server delete the sale's events;
 * getHistory reads from the server or from the local store; finishEvent replaces the pending lines
 * locally. The tests use a test database and a fake HTTP server, whose recorded requests show
 * which side was used.
 */
#include "core/print/application/services/order_print_sync_facade.h"
#include "core/print/application/services/order_printing_generator.h"
#include "core/print/factories/make_order_print_sync_facade.h"
#include "core/print/infra/repositories/order_printing_job_db_repository.h"
#include "core/print/infra/repositories/printing_jobs_api_repository.h"
#include "fakes/fake_http_server.h"
#include "fakes/fixed_database_source.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "shared/helpers/environment.h"
#include "shared/helpers/json.h"
#include "shared/http/network_http_client.h"
#include "unit/core/print/print_events.h"
#include "unit/core/print/print_http_stack.h"
#include "unit/core/print/print_sales.h"
#include "unit/core/registry_db_file.h"

#include <QTcpServer>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::eventoMesa;
using test::FakeHttpServer;
using test::linhaPendente;
using test::naImpressora;
using test::runTask;

// Wires a facade to a test database, a fake server and a virtual clock set to 12:00:05.250; the
// 250 ms let a test tell a full time from one cut to the second. The facade is given the clock
// itself and not the shared pointer, so time is declared before it and outlives it.
struct SyncFixture {
    explicit SyncFixture(bool remote) {
        time->setNow(test::horaLocal("2026-03-10T12:00:05.250"));
        facade = std::make_unique<OrderPrintSyncFacade>(local, api, remote, *time);
    }
    // Lists the verbs in the order the server recorded them; comparing the whole list thus also
    // proves that no extra request was made.
    QStringList methods() const {
        QStringList out;
        for (const auto &r : server.requests) out << QString::fromLatin1(r.method);
        return out;
    }

    test::RegistryDbFile file;
    FakeHttpServer server;
    std::shared_ptr<VirtualTime> time = std::make_shared<VirtualTime>();
    std::shared_ptr<OrderPrintingJobDbRepository> local = std::make_shared<OrderPrintingJobDbRepository>(file.db());
    std::shared_ptr<PrintingJobsApiRepository> api = std::make_shared<PrintingJobsApiRepository>(
        server.url(QStringLiteral("/api/v1")).toString(), QStringLiteral("tok"),
        std::make_unique<NetworkHttpClient>(sharedNetworkAccessManager(), time));
    std::unique_ptr<OrderPrintSyncFacade> facade;
};

TEST(OrderPrintSyncFacade, aLocalSaleStampsAndStoresTheEventHereOnly) {
    SyncFixture f(false);
    const auto stored = runTask(f.facade->createPendingEvent(eventoMesa("ev-1", "v-1", {linhaPendente("a", 2)})));
    // The returned event keeps the milliseconds, 05.250, though the stored row reads back as
    // 05.000 below.
    EXPECT_EQ(stored.dataImpressao, f.time->now());
    const auto read = runTask(f.local->getPrintingJobById(QStringLiteral("ev-1")));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->produtosPrinting, stored.produtosPrinting);
    EXPECT_EQ(read->dataImpressao, test::horaLocal("2026-03-10T12:00:05.000"));   // kept to the second
    EXPECT_TRUE(f.server.requests.empty());
}

TEST(OrderPrintSyncFacade, aRemoteSalePostsTheStampedEventAfterStoringIt) {
    SyncFixture f(true);
    f.server.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply(201); };
    const auto stored = runTask(f.facade->createPendingEvent(eventoMesa("ev-1", "v-1", {linhaPendente("a", 2)})));
    ASSERT_EQ(f.methods(), QStringList{"POST"});
    EXPECT_EQ(Json::parse(f.server.requests.front().body.toStdString()).at("dataImpressao"), "2026-03-10T12:00:05.250");
    EXPECT_EQ(stored.dataImpressao, f.time->now());
    EXPECT_TRUE(runTask(f.local->getPrintingJobById(QStringLiteral("ev-1"))));
}

TEST(OrderPrintSyncFacade, aFailedPostReachesTheCallerAndKeepsTheLocalEvent) {
    const std::vector<std::pair<int, const char *>> cases = {
        {500, "(POST Error) 500: fora do ar"}, {401, "(POST Error) 401: fora do ar"}};
    for (const auto &[status, message] : cases) {
        // Built anew for each status, so the ev-1 found below can't be left over from the case
        // before.
        SyncFixture f(true);
        f.server.handler = [status = status](const FakeHttpServer::Request &) {
            return FakeHttpServer::Reply(status, "fora do ar");
        };
        QString failure;
        try {
            (void)runTask(f.facade->createPendingEvent(eventoMesa("ev-1", "v-1", {linhaPendente("a", 2)})));
        } catch (const ApiError &e) {
            failure = e.message();
        }
        // If nothing is thrown, failure stays empty and this comparison fails, so a swallowed
        // error can't pass.
        EXPECT_EQ(failure, QString::fromUtf8(message));
        EXPECT_TRUE(runTask(f.local->getPrintingJobById(QStringLiteral("ev-1")))) << status;
    }
}

TEST(OrderPrintSyncFacade, atFinalizationTheRemoteEventsAreDeletedWithoutTheCallerWaitingOrSeeingAFailure) {
    SyncFixture f(true);
    f.server.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply(500, "quebrou"); };
    // The last argument marks the finalization: the event is stored here but not posted, and the
    // sale's events on the server are deleted. The slash in v/1 checks that the id is escaped as a
    // single path segment.
    const auto stored = runTask(f.facade->createPendingEvent(eventoMesa("ev-1", "v/1", {linhaPendente("a", 2)}), true));
    EXPECT_TRUE(stored.dataImpressao);
    EXPECT_TRUE(runTask(f.local->getPrintingJobById(QStringLiteral("ev-1"))));
    f.facade.reset();   // the deletion outlives the facade; it holds the server's store until it ends
    // A count of 1 means the fixture holds the last reference, so the background deletion has
    // ended and its request can be checked.
    ASSERT_TRUE(test::waitUntil([&] { return f.api.use_count() == 1; }));
    EXPECT_EQ(f.methods(), QStringList{"DELETE"});
    // The repository's base address ends in /api/v1, yet the deletion goes to /api/v2.
    EXPECT_EQ(f.server.requests.front().encodedPath, QStringLiteral("/api/v2/impressoes/v%2F1"));
}

TEST(OrderPrintSyncFacade, theHistoryComesFromTheServerForARemoteSaleAndA404PrintsEverything) {
    SyncFixture remote(true);
    remote.server.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply(404, "sem impressões"); };
    (void)runTask(remote.local->createPrintEvent(eventoMesa("local", "v-1", {linhaPendente("a", 2)})));
    // The local store holds two of line a for v-1, which would leave 2 - 2 = 0 to print if it were
    // consulted. The 404 counts as an empty history instead, so the generator below asks for the
    // full 2.
    const auto history = runTask(remote.facade->getHistory(QStringLiteral("v-1")));
    EXPECT_TRUE(history.empty());
    EXPECT_EQ(remote.methods(), QStringList{"GET"});
    const auto venda = test::vendaMesa({test::lancado({.id = "a", .quantidade = 2})});
    EXPECT_EQ(OrderPrintingGenerator{}.generate(venda, history).produtosPrinting.at(0).quantidade, 2.0);

    SyncFixture local(false);
    (void)runTask(local.local->createPrintEvent(eventoMesa("ev-1", "v-1", {linhaPendente("a", 2)})));
    (void)runTask(local.local->createPrintEvent(eventoMesa("ev-2", "v-2", {linhaPendente("a", 2)})));
    const auto localHistory = runTask(local.facade->getHistory(QStringLiteral("v-1")));
    ASSERT_EQ(localHistory.size(), 1U);
    EXPECT_EQ(localHistory.front().id, QStringLiteral("ev-1"));
    EXPECT_TRUE(local.server.requests.empty());
}

TEST(OrderPrintSyncFacade, aLocalHistoryWithAnEventThatCantBeReadFailsRatherThanPrintItsLinesAgain) {
    SyncFixture f(false);
    (void)runTask(f.local->createPrintEvent(eventoMesa("ev-1", "v-1", {linhaPendente("a", 2)})));
    // SQLite keeps a word it can't convert as text even in a numeric column, so the row exists but
    // its quantity can't be read. Were the event left out of the history, the two units already
    // sent would be printed again.
    f.file.c().execute(QStringLiteral("UPDATE produto_printing SET quantidade = 'muito'"));
    QString failure;
    try {
        (void)runTask(f.facade->getHistory(QStringLiteral("v-1")));
    } catch (const PdvError &e) {
        failure = e.message();
    }
    EXPECT_EQ(failure, QStringLiteral("A impressão não pôde ser lida: há um dado inválido no seu registro."));
}

TEST(OrderPrintSyncFacade, finishingWithoutResultsKeepsTheEventPendingAndResultsReplaceItsLines) {
    SyncFixture f(true);
    f.server.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply(200); };
    const auto linha = linhaPendente("a", 2);
    const auto stored = runTask(f.facade->createPendingEvent(eventoMesa("ev-1", "v-1", {linha})));

    // Empty results must not wipe the lines: the pending row is what tells the next order that
    // these units were sent.
    runTask(f.facade->finishEvent(QStringLiteral("ev-1"), {}));
    EXPECT_EQ(runTask(f.local->getPrintingJobById(QStringLiteral("ev-1")))->produtosPrinting, stored.produtosPrinting);

    // One pending line tried on two printers gives two rows, one per printer, which take the place
    // of the pending one.
    runTask(f.facade->finishEvent(QStringLiteral("ev-1"), {.failures = {naImpressora(linha, "imp-2", false)},
                                                           .successes = {naImpressora(linha, "imp-1", true)}}));
    const auto finished = *runTask(f.local->getPrintingJobById(QStringLiteral("ev-1")));
    ASSERT_EQ(finished.produtosPrinting.size(), 2U);
    EXPECT_EQ(f.methods(), QStringList{"POST"});   // the server keeps its pending copy
}

// Performs no login: it answers with a default outcome, enough for the shared HTTP stack to be
// built.
class SemLogin final : public SessionLoginGateway {
public:
    QCoro::Task<SessionLoginOutcome> safeLogin() override { co_return SessionLoginOutcome{}; }
};

TEST(MakeOrderPrintSyncFacade, needsTheOpenDatabaseAndTheSharingServersAddressWhateverTheLocation) {
    test::RegistryDbFile file;
    const test::FixedDatabaseSource aberto(file.db());
    const test::FixedDatabaseSource fechado;
    // Turns the outcome into text: the message of a PdvError, or "ok" when nothing is thrown, so a
    // factory that wrongly succeeds shows up as a mismatch.
    const auto failureOf = [](const std::function<void()> &make) -> QString {
        try {
            make();
        } catch (const PdvError &e) {
            return e.message();
        }
        return QStringLiteral("ok");
    };

    // The configuration is shared by the process, so an address loaded earlier is cleared first.
    Environment::load({});
    // A local sale needs the address too, since the facade is built with the server's repository
    // in both cases.
    for (const auto location : {PersistenceLocation::local, PersistenceLocation::remote}) {
        EXPECT_EQ(failureOf([&] { (void)makeOrderPrintSyncFacade(location, aberto, makeDefaultHttpClient()); }),
                  QStringLiteral("Variável de configuração ausente: COMPARTILHADOR_BASE_URL"));
    }
    Environment::load({{QStringLiteral("COMPARTILHADOR_BASE_URL"), QStringLiteral("http://127.0.0.1:1/api/v1")}});
    const QString closed = QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro.");
    EXPECT_EQ(failureOf([&] { (void)makeOrderPrintSyncFacade(PersistenceLocation::local, fechado, makeDefaultHttpClient()); }),
              closed);
    EXPECT_EQ(failureOf([&] { (void)makeLocalOrderPrintingRepository(fechado); }), closed);

    const test::SharedHttpStack stack(std::make_shared<SemLogin>());
    test::TokenSession session;
    const test::InstalledSession installed(session);
    for (const auto location : {PersistenceLocation::local, PersistenceLocation::remote}) {
        EXPECT_EQ(makeOrderPrintSyncFacade(location, aberto, makeDefaultHttpClient())->isRemote(),
                  location == PersistenceLocation::remote);
    }
}

} // namespace
} // namespace pdv
