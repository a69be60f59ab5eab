/*
 * Tests the repository that creates, reads and deletes print events over HTTP, by pointing it at a
 * local FakeHttpServer and checking both the requests that server recorded and what the caller
 * gets back. runTask drives each coroutine to its end, and outcomeOf flattens a result or a thrown
 * error into one string so that tables of cases can be compared. The client and the fixture share
 * one VirtualTime, so the 30 s transfer limit is reached by moving the clock. The last test goes
 * through the factory instead, which needs a session, a login gateway and an environment set up
 * beforehand.
 */
#include "core/print/factories/make_order_print_sync_facade.h"
#include "core/print/infra/repositories/printing_jobs_api_repository.h"
#include "fakes/fake_http_server.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "shared/helpers/environment.h"
#include "shared/helpers/json.h"
#include "shared/helpers/persisted_app_state.h"
#include "shared/http/network_http_client.h"
#include "support/run_task.h"
#include "unit/core/print/print_events.h"
#include "unit/core/print/print_http_stack.h"

#include <QTcpServer>
#include <gtest/gtest.h>

#include <functional>

namespace pdv {
namespace {

using test::eventoBalcao;
using test::eventoMesa;
using test::FakeHttpServer;
using test::linhaPendente;
using test::runTask;

// The outcome of a call: "ok", or the class and text of what it threw.
QString outcomeOf(const std::function<void()> &call) {
    // The specific classes come before std::exception: with the general handler first, those
    // derived from it would be labelled "outro".
    try {
        call();
    } catch (const ConnectionError &e) {
        return QStringLiteral("ConnectionError ") + e.message();
    } catch (const ApiError &e) {
        // An error that carries no status is written as 0, so "ApiError 0" in the expected texts
        // means no status was attached, even where the server answered 200.
        return QStringLiteral("ApiError %1 ").arg(e.status().value_or(0)) + e.message();
    } catch (const std::exception &e) {
        return QStringLiteral("outro ") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("ok");
}

// Members are built in declaration order: the server has to exist before repo asks for its URL,
// and the clock before it is handed to the client. Each test or table case makes its own fixture,
// so recorded requests start from none.
struct ApiFixture {
    FakeHttpServer server;
    std::shared_ptr<VirtualTime> time = std::make_shared<VirtualTime>();
    PrintingJobsApiRepository repo{server.url(QStringLiteral("/compartilhador/api/v1")).toString(), QStringLiteral("tok"),
                                   std::make_unique<NetworkHttpClient>(sharedNetworkAccessManager(), time)};
};

// What the fixture's configured base must turn into: its v1 becomes v2 and the resource name is
// appended.
const char *const kBase = "/compartilhador/api/v2/impressoes";

TEST(PrintingJobsApiRepository, theBaseIsTheSharingServersWithItsFirstV1MadeV2) {
    // In the second case the later "/api/v1" stays as it is, and in the third, with no version to
    // replace, the resource name is simply appended.
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"http://127.0.0.1:3001/api/v1", "http://127.0.0.1:3001/api/v2/impressoes"},
        {"http://127.0.0.1:3001/c/api/v1/x/api/v1", "http://127.0.0.1:3001/c/api/v2/x/api/v1/impressoes"},
        {"http://127.0.0.1:3001", "http://127.0.0.1:3001/impressoes"},
    };
    for (const auto &[configured, base] : cases) {
        const PrintingJobsApiRepository repo(QString::fromLatin1(configured), {}, makeDefaultHttpClient());
        EXPECT_EQ(repo.baseUrl(), QString::fromLatin1(base)) << configured;
    }
}

TEST(PrintingJobsApiRepository, postsTheRemoteBodyAsJsonWithTheBearerToken) {
    // Both statuses count as stored. A 204 does not: the error table further down expects it to
    // fail for a POST.
    for (const int status : {200, 201}) {
        ApiFixture f;
        f.server.handler = [status](const FakeHttpServer::Request &) { return FakeHttpServer::Reply(status); };
        const auto event = eventoBalcao("ev-1", "v-1", {linhaPendente("pl-1", 2)});
        // The reply is built from a status alone, so the event returned is the one passed in and
        // not something read from the server.
        EXPECT_EQ(runTask(f.repo.createPrintEvent(event)), event);
        ASSERT_EQ(f.server.requests.size(), 1U);
        const auto &sent = f.server.requests.front();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.path, QString::fromLatin1(kBase));
        EXPECT_EQ(sent.header("Authorization"), "Bearer tok");
        EXPECT_EQ(sent.header("Content-Type"), "application/json");
        // Comparing parsed JSON keeps the check independent of the spacing in the text sent.
        EXPECT_EQ(Json::parse(sent.body.toStdString()), PrintingJobsApiRepository::buildRemotePayload(event));
    }
}

TEST(PrintingJobsApiRepository, readsTheSalesEventsAndTakesA404AsNone) {
    ApiFixture f;
    const auto primeiro = eventoMesa("ev-1", "v-1", {linhaPendente("pl-1", 2)}, test::horaLocal("2025-03-14T12:30:05.123"));
    // The second element has no id of its own and gives its quantity as the integer 1. It must
    // still be read, with the sale's id "v-1" in place of the missing one and a quantity of 1.0.
    const QByteArray answer = QByteArray::fromStdString(
        Json::array({primeiro.toJson(), Json::parse(R"({"vendaId":"v-1","tipoVenda":"mesa","codigoVenda":"C",
            "nomeUsuarioPdvResponsavel":"Ana","produtosPrinting":[{"produtoLancadoId":"pl-1","produtoId":"p",
            "nome":"Pizza","quantidade":1}]})")})
            .dump());
    // Only paths ending in /v-1 get the two events. The later read of v-2 therefore meets a 404
    // and has to give an empty list instead of an error.
    f.server.handler = [&](const FakeHttpServer::Request &r) {
        return r.path.endsWith(QStringLiteral("/v-1")) ? FakeHttpServer::Reply(200, answer) : FakeHttpServer::Reply(404);
    };

    const auto events = runTask(f.repo.findManyByVendaId(QStringLiteral("v-1")));
    ASSERT_EQ(events.size(), 2U);
    EXPECT_EQ(events[0], primeiro);
    EXPECT_EQ(events[1].id, QStringLiteral("v-1"));
    EXPECT_EQ(events[1].produtosPrinting.at(0).quantidade, 1.0);
    EXPECT_TRUE(runTask(f.repo.findManyByVendaId(QStringLiteral("v-2"))).empty());
    EXPECT_EQ(f.server.requests.front().method, "GET");
    EXPECT_EQ(f.server.requests.front().header("Authorization"), "Bearer tok");
}

TEST(PrintingJobsApiRepository, everyUnexpectedAnswerIsAnApiErrorWithStatusAndBody) {
    struct Case {
        const char *method;
        int status;
        const char *body;
        const char *outcome;
    };
    // For a GET, a wrong status is reported with that status, while a 200 whose content cannot be
    // used is reported as 0 with the reason. DELETE accepts 200 and 204 but not 404, unlike the
    // read, where a 404 means no events.
    const std::vector<Case> cases = {
        {"POST", 500, "quebrou", "ApiError 500 (POST Error) 500: quebrou"},
        {"POST", 204, "", "ApiError 204 (POST Error) 204: "},
        {"POST", 404, "não há", "ApiError 404 (POST Error) 404: não há"},
        {"GET", 500, "quebrou", "ApiError 500 (GET Error) ao recuperar impressão do pedido 500: quebrou"},
        {"GET", 401, "token", "ApiError 401 (GET Error) ao recuperar impressão do pedido 401: token"},
        {"GET", 200, "{\"vendaId\":\"v-1\"}", "ApiError 0 (GET failed): Resposta de impressões não é uma lista"},
        {"GET", 200, "[{\"vendaId\":\"v-1\",\"tipoVenda\":\"kiosk\"}]", "ApiError 0 (GET failed): Tipo de venda inválido"},
        {"DELETE", 200, "", "ok"},
        {"DELETE", 204, "", "ok"},
        {"DELETE", 404, "sumiu", "ApiError 404 (DELETE Error) 404: sumiu"},
        {"DELETE", 500, "quebrou", "ApiError 500 (DELETE Error) 500: quebrou"},
    };
    for (const auto &c : cases) {
        ApiFixture f;
        // Capturing by reference works because c and the fixture both last until the end of the
        // loop pass, and the call is finished by then.
        f.server.handler = [&](const FakeHttpServer::Request &) {
            return FakeHttpServer::Reply(c.status, QByteArray(c.body));
        };
        const QString method = QString::fromLatin1(c.method);
        const QString outcome = outcomeOf([&] {
            if (method == QLatin1String("POST")) (void)runTask(f.repo.createPrintEvent(eventoBalcao("ev", "v-1", {})));
            if (method == QLatin1String("GET")) (void)runTask(f.repo.findManyByVendaId(QStringLiteral("v-1")));
            if (method == QLatin1String("DELETE")) runTask(f.repo.deleteOrderPrintingByVendaId(QStringLiteral("v-1")));
        });
        // The expected texts hold accented letters, so they are read as UTF-8; reading them as
        // Latin-1 would turn "não" into other characters and fail the comparison.
        EXPECT_EQ(outcome, QString::fromUtf8(c.outcome)) << c.method << " " << c.status;
    }
}

TEST(PrintingJobsApiRepository, aBodyThatIsNoJsonFailsTheRead) {
    ApiFixture f;
    f.server.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply(200, "<html>oi</html>"); };
    const QString outcome = outcomeOf([&] { (void)runTask(f.repo.findManyByVendaId(QStringLiteral("v-1"))); });
    // Just the beginning is compared, since what follows is the JSON library's own wording about
    // the place of the error.
    EXPECT_TRUE(outcome.startsWith(QStringLiteral("ApiError 0 (GET failed): [json.exception.parse_error"))) << outcome.toStdString();
}

TEST(PrintingJobsApiRepository, theSaleIdIsOnePercentEncodedSegment) {
    ApiFixture f;
    // The read can end on a 404, which needs no body, but the delete would fail on one, so it gets
    // a 200.
    f.server.handler = [](const FakeHttpServer::Request &r) { return FakeHttpServer::Reply(r.method == "GET" ? 404 : 200); };
    // Sent unencoded, the "/" would add a path segment, "?" would start the query and "#" the
    // fragment. The "%" must itself become %25, or it could be taken for the start of an escape.
    const QString id = QStringLiteral("a/b c?d#e%f");
    (void)runTask(f.repo.findManyByVendaId(id));
    runTask(f.repo.deleteOrderPrintingByVendaId(id));
    ASSERT_EQ(f.server.requests.size(), 2U);
    for (const auto &request : f.server.requests) {
        // The encoded form is compared because a decoded path cannot tell %2F inside the id from a
        // real separator.
        EXPECT_EQ(request.encodedPath, QString::fromLatin1(kBase) + QStringLiteral("/a%2Fb%20c%3Fd%23e%25f"))
            << request.method.toStdString();
        EXPECT_TRUE(request.query.isEmpty());
    }
}

// Starts the call, lets the server take it, and moves time past the client's 30 s transfer limit.
QString outcomeOfStalled(ApiFixture &f, const std::function<QCoro::Task<>()> &start) {
    // Shared with the call: one that ends after this returns must not write into a later case's frame.
    struct Outcome {
        bool done = false;
        std::exception_ptr failure;
    };
    const auto state = std::make_shared<Outcome>();
    bool &done = state->done;
    std::exception_ptr &failure = state->failure;
    // The state is passed as a parameter, not captured: parameters are copied into the coroutine's
    // frame, while captures stay in the lambda object, which ends with this function even if the
    // call is still pending.
    auto run = [](QCoro::Task<> call, std::shared_ptr<Outcome> outcome) -> QCoro::Task<> {
        try {
            co_await std::move(call);
        } catch (...) {
            outcome->failure = std::current_exception();
        }
        outcome->done = true;
    };
    auto running = run(start(), state);
    // The clock stays still until the request has arrived, so that the limit runs out while
    // waiting for the answer.
    if (!test::waitUntil([&] { return !f.server.requests.empty(); })) return QStringLiteral("servidor não recebeu");
    test::settleForOtherThreads();
    // Stops at 29,999 ms, where the call must still be pending; the single millisecond added below
    // completes the 30,000.
    f.time->advance(std::chrono::milliseconds(29'999));
    test::drainEvents();
    if (done) return QStringLiteral("terminou antes do limite");
    f.time->advance(std::chrono::milliseconds(1));
    if (!test::waitUntil([&] { return done; })) return QStringLiteral("não terminou");
    // Rethrowing inside outcomeOf gives the stored error the same text form as in the tables; with
    // nothing stored the result is "ok".
    return outcomeOf([&] {
        if (failure) std::rethrow_exception(failure);
    });
}

// These three wrappers drop the differing results and so share one signature, which lets them sit
// in a table of function pointers. The temporary arguments live until the awaited call ends, as
// they belong to the same full expression.
QCoro::Task<> postOf(PrintingJobsApiRepository &repo) { (void)co_await repo.createPrintEvent(eventoBalcao("ev", "v", {})); }
QCoro::Task<> getOf(PrintingJobsApiRepository &repo) { (void)co_await repo.findManyByVendaId(QStringLiteral("v")); }
QCoro::Task<> deleteOf(PrintingJobsApiRepository &repo) { co_await repo.deleteOrderPrintingByVendaId(QStringLiteral("v")); }

TEST(PrintingJobsApiRepository, aStalledServerEndsAtTheTransferTimeOutAsALostConnection) {
    const std::vector<std::pair<const char *, QCoro::Task<> (*)(PrintingJobsApiRepository &)>> cases = {
        {"POST", &postOf}, {"GET", &getOf}, {"DELETE", &deleteOf}};
    for (const auto &[method, call] : cases) {
        ApiFixture f;
        f.server.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply::stalled(); };
        // The init capture makes a plain copy of the structured binding, which a lambda could not
        // capture directly before C++20.
        const auto start = [&f, call = call] { return call(f.repo); };
        EXPECT_EQ(outcomeOfStalled(f, start),
                  QStringLiteral("ConnectionError (%1 failed): No Internet connection").arg(QString::fromLatin1(method)));
    }
}

TEST(PrintingJobsApiRepository, aClosedPortIsALostConnection) {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    // Read before close(), because a QTcpServer that is not listening reports port 0. Closing then
    // frees the port the system had picked, so connections to it are refused.
    const quint16 port = probe.serverPort();
    probe.close();
    PrintingJobsApiRepository repo(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(port), QStringLiteral("tok"),
                                   std::make_unique<NetworkHttpClient>(sharedNetworkAccessManager(),
                                                                       std::make_shared<VirtualTime>()));
    const std::vector<std::pair<const char *, QCoro::Task<> (*)(PrintingJobsApiRepository &)>> cases = {
        {"POST", &postOf}, {"GET", &getOf}, {"DELETE", &deleteOf}};
    for (const auto &[method, call] : cases) {
        EXPECT_EQ(outcomeOf([&, call = call] { runTask(call(repo)); }),
                  QStringLiteral("ConnectionError (%1 failed): No Internet connection").arg(QString::fromLatin1(method)));
    }
}

// Counts its logins and puts a new token into the session it was given. It keeps a reference, so
// that session must outlive it.
class RenewingLogin final : public SessionLoginGateway {
public:
    explicit RenewingLogin(test::TokenSession &session) : m_session(session) {}
    int logins = 0;
    QCoro::Task<SessionLoginOutcome> safeLogin() override {
        ++logins;
        // Without this change the repeated request would carry the old token and be answered 401
        // again.
        m_session.token = QStringLiteral("novo");
        co_return SessionLoginOutcome{true, {}};
    }

private:
    test::TokenSession &m_session;
};

TEST(PrintingJobsApiRepository, theFactoryGoesThroughTheAuthenticatedStackAndLogsInAgainOnce) {
    FakeHttpServer server;
    // The new token gets a 404, which the read takes as no events, so an empty result proves the
    // second attempt got past the 401.
    server.handler = [](const FakeHttpServer::Request &r) {
        return FakeHttpServer::Reply(r.header("Authorization") == "Bearer novo" ? 404 : 401);
    };
    test::TokenSession session;
    const test::InstalledSession installed(session);
    auto login = std::make_shared<RenewingLogin>(session);
    const test::SharedHttpStack stack(login);
    // Loaded before the factory runs, since the call below passes no address.
    Environment::load({{QStringLiteral("COMPARTILHADOR_BASE_URL"), server.url(QStringLiteral("/api/v1")).toString()}});

    const auto repo = makePrintingJobsApiRepository(
        std::make_unique<NetworkHttpClient>(sharedNetworkAccessManager(), std::make_shared<VirtualTime>()));
    const auto events = runTask(repo->findManyByVendaId(QStringLiteral("v-1")));

    EXPECT_TRUE(events.empty());
    EXPECT_EQ(login->logins, 1);
    // One read makes two requests: "Bearer velho" is refused, the login runs, and the same path is
    // asked again with "Bearer novo".
    ASSERT_EQ(server.requests.size(), 2U);
    EXPECT_EQ(server.requests[0].header("Authorization"), "Bearer velho");
    EXPECT_EQ(server.requests[1].header("Authorization"), "Bearer novo");
    EXPECT_EQ(server.requests[1].path, QStringLiteral("/api/v2/impressoes/v-1"));
    EXPECT_EQ(server.requests[1].header("App-Version"), "2.3.1");
}

} // namespace
} // namespace pdv
