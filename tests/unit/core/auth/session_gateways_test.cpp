// Login, check-in, session validation and the session jobs through the real client stack against an HTTP
// peer on 127.0.0.1, with the attempt log in a real local database.
#include "core/auth/application/jobs/handlers/terminal_checkin_job_handler.h"
#include "core/auth/application/jobs/handlers/terminal_login_job_handler.h"
#include "core/auth/application/use_cases/ensure_valid_session_use_case.h"
#include "core/auth/application/use_cases/first_access_use_case.h"
#include "core/auth/domain/events/login_succeeded_event.h"
#include "core/auth/domain/ports/authentication_gateway.h"
#include "core/auth/domain/ports/checkin_gateway.h"
#include "core/auth/domain/ports/session_store.h"
#include "core/auth/factories/auth_environment.h"
#include "core/auth/infra/repositories/request_attempts_db_repository.h"
#include "core/job/domain/entities/job_entity.h"
#include "fakes/fake_http_server.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "shared/events/app_event_bus.h"
#include "shared/helpers/environment.h"
#include "shared/helpers/json.h"
#include "shared/http/network_http_client.h"
#include "support/run_task.h"
#include "support/wait_until.h"
#include "unit/core/print/print_http_stack.h"
#include "unit/core/registry_db_file.h"

#include <QTcpServer>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::FakeHttpServer;
using test::runTask;

/// The stored session as the app frame keeps it.
class MemorySession final : public SessionStore, public PersistedAppState {
public:
    // User and password start filled in, so a login can be sent without preparation, while token
    // and company start empty as on a terminal that has not logged in. The fields are public so
    // that tests can set up and inspect the session directly.
    QString token, empresa, user = QStringLiteral("ana"), pass = QStringLiteral("segredo");
    // An empty value means the step has not happened yet, which the session policies treat as due.
    std::optional<QDateTime> login, checkin;
    [[nodiscard]] QString authToken() const override { return token; }
    [[nodiscard]] QString empresaId() const override { return empresa; }
    [[nodiscard]] QString physicalIdentifier() const override { return {}; }
    void setPhysicalIdentifier(const QString &) override {}
    [[nodiscard]] QString username() const override { return user; }
    [[nodiscard]] QString password() const override { return pass; }
    [[nodiscard]] std::optional<QDateTime> lastLogin() const override { return login; }
    [[nodiscard]] std::optional<QDateTime> lastCheckin() const override { return checkin; }
    void setAuthToken(const QString &v) override { token = v; }
    void setEmpresaId(const QString &v) override { empresa = v; }
    void setUsername(const QString &v) override { user = v; }
    void setPassword(const QString &v) override { pass = v; }
    void setLastLogin(const std::optional<QDateTime> &v) override { login = v; }
    void setLastCheckin(const std::optional<QDateTime> &v) override { checkin = v; }
};

// Held through a shared pointer by both the fixture and the logger's sink, so lines can still be
// written safely by a logger that lives longer than the test body. Lines pile up until a test
// clears them.
struct CapturedLines {
    std::vector<std::pair<LogLevel, QString>> lines;
    [[nodiscard]] bool contains(const QString &part) const {
        for (const auto &line : lines) {
            if (line.second.contains(part)) return true;
        }
        return false;
    }
};

QCoro::Task<QString> fixedPhysical() { co_return QStringLiteral("fisico-1"); }
QCoro::Task<AppInfo> fixedAppInfo() { co_return AppInfo{QStringLiteral("2.3.1"), QStringLiteral("41")}; }
// The build is not a plain number. The check-in that uses this info is expected to send
// buildNumber 0 and still go through.
QCoro::Task<AppInfo> oddBuildAppInfo() { co_return AppInfo{QStringLiteral("2.3.1"), QStringLiteral("41-beta")}; }
QCoro::Task<DeviceInfo> fixedDeviceInfo() { co_return DeviceInfo{QStringLiteral("CAIXA-01"), PlataformOptions::Windows}; }

// Gives each test its own HTTP peer, attempt log, stored session and clock, and joins them in the
// auth environment from which the gateways are made. Tests change the inputs through the members
// and then look at the requests, the rows and the session.
class SessionGatewaysTest : public ::testing::Test {
protected:
    SessionGatewaysTest() {
        // A fixed time makes the stored login and check-in times comparable by equality, and lets
        // tests place an earlier login an exact number of seconds back.
        time->setNow(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
        // The members are already constructed here, so the server's address is known. The base
        // ends in "/api", which is why the paths in the reply maps start with it.
        Environment::load({{QStringLiteral("BACKEND_BASE_URL"), server.url(QStringLiteral("/api")).toString()}});
        install();
    }
    ~SessionGatewaysTest() override {
        // The environment holds a pointer to the session member and closures over this fixture, so
        // it is taken out before the members are destroyed. Draining afterwards lets work still
        // queued finish while they exist.
        installAuthEnvironment(nullptr);
        Environment::load({});
        test::drainEvents();
    }

    // Can be called again within a test to replace the whole environment, for example with another
    // app version. A gateway has to be made after that call to be sure of using the new one.
    void install(std::function<QCoro::Task<AppInfo>()> appInfo = &fixedAppInfo) {
        auto env = std::make_shared<AuthEnvironment>();
        env->session = &session;
        env->clock = time.get();
        env->physicalIdentifier = &fixedPhysical;
        env->appInfo = std::move(appInfo);
        env->deviceInfo = &fixedDeviceInfo;
        // Reads the member on each call, so a test can change the id after installation. An empty
        // id throws, which turns clearing it into a check that a given path does not need the
        // terminal context.
        env->terminalId = [this] {
            if (terminalId.isEmpty()) throw ValidationDomainError(QStringLiteral("Tovra app state não foi iniciado corretamente"));
            return terminalId;
        };
        // Looked up on each call as well: once a test resets the member, callers receive a null
        // repository.
        env->attempts = [this]() -> std::shared_ptr<RequestAttemptsRepository> { return attempts; };
        // The client takes its time from the virtual clock, so a test can reach a transfer timeout
        // by advancing that clock instead of waiting.
        env->plainClient = [this] { return std::make_unique<NetworkHttpClient>(sharedNetworkAccessManager(), time); };
        env->logger = Logger(true, LogLevel::Info,
                             [lines = captured](LogLevel level, const QString &line) { lines->lines.emplace_back(level, line); });
        installAuthEnvironment(env);
    }

    /// Rows of the attempt log, oldest first: "status|category|errorType|http|message", "-" for null.
    [[nodiscard]] QStringList attemptRows() const {
        QStringList out;
        const auto rows = file.c().select(QStringLiteral(
            "SELECT status, failure_category, error_type, http_status_code, message FROM request_attempts ORDER BY id"));
        for (const auto &r : rows) {
            QStringList cells;
            // Follows the column order of the SELECT. A 500 without an error type becomes
            // "failure|api|-|500|...", and an empty but non-null text would give an empty cell, so
            // the two remain distinguishable.
            for (int i = 0; i < 5; ++i) cells << (r.at(i).isNull() ? QStringLiteral("-") : r.at(i).toText());
            out << cells.join(u'|');
        }
        return out;
    }

    // Replaces the whole reply table; routes from an earlier call are gone. Keys are method and
    // path joined by a space, such as "GET /api/auth/me".
    void answer(std::map<QString, FakeHttpServer::Reply> replies) {
        server.handler = [replies = std::move(replies)](const FakeHttpServer::Request &r) {
            const auto found = replies.find(QString::fromLatin1(r.method) + u' ' + r.path);
            // A request that the test did not foresee gets a 404 and not a hang, so it shows up as
            // a failed step.
            return found == replies.end() ? FakeHttpServer::Reply(404, "{}") : found->second;
        };
    }

    // Counts by path alone, whatever the method, over the requests recorded since the list was
    // last cleared.
    [[nodiscard]] int requestsTo(const QString &path) const {
        int n = 0;
        for (const auto &r : server.requests) n += r.path == path ? 1 : 0;
        return n;
    }

    FakeHttpServer server;
    std::shared_ptr<VirtualTime> time = std::make_shared<VirtualTime>();
    // Declared before the repository, whose initialiser opens on this file's database; in the same
    // way the session below comes before the member built from it. Members initialise in
    // declaration order, so moving them would use an object that does not exist yet.
    test::RegistryDbFile file;
    std::shared_ptr<RequestAttemptsRepository> attempts = std::make_shared<RequestAttemptsDbRepository>(file.db());
    MemorySession session;
    test::InstalledSession installed{session};
    std::shared_ptr<CapturedLines> captured = std::make_shared<CapturedLines>();
    QString terminalId = QStringLiteral("t-77");
};

// One refused or unusable login answer and its full effect. The rows are the entire expected log
// for the case, so an empty list states that nothing was recorded.
struct LoginErrorCase {
    const char *name;
    int status;
    QByteArray body;
    bool firstLogin;
    QString thrown;          // "ApiError <status> <message>" or "Unexpected <text>"
    QStringList rows;
};

// The table fixes the precedence of the texts. A type is trimmed before it is stored, and an empty
// 401 gets its own text and the UNAUTHORIZED type, while an empty 500 gets the general text and no
// type. A blank mensagemAmigavel still wins over a filled mensagem, so the 403 case ends in the
// general text and not in "outra".
TEST_F(SessionGatewaysTest, loginErrorsMapToTheOperatorsTextAndTheAttemptRows) {
    const std::vector<LoginErrorCase> cases = {
        {"401 with type and mensagem", 401, R"({"type": "  SENHA_ERRADA ", "mensagem": "Senha errada"})", false,
         "ApiError 401 Senha errada", {"failure|unauthorized|SENHA_ERRADA|401|Senha errada"}},
        {"401 empty", 401, "", false, "ApiError 401 Usuário ou senha inválidos.",
         {"failure|unauthorized|UNAUTHORIZED|401|Usuário ou senha inválidos."}},
        {"500 empty", 500, "", false, "ApiError 500 Não foi possível fazer login. Tente novamente.",
         {"failure|api|-|500|Não foi possível fazer login. Tente novamente."}},
        {"blank friendly stops the fallback", 403, R"({"mensagemAmigavel": "  ", "mensagem": "outra"})", false,
         "ApiError 403 Não foi possível fazer login. Tente novamente.",
         {"failure|api|-|403|Não foi possível fazer login. Tente novamente."}},
        {"200 with a list", 200, "[1]", false, "Other Resposta de login inválida",
         {"failure|unexpected|-|-|Resposta de login inválida"}},
        {"200 without token", 200, R"({"accessToken": ""})", false, "ApiError - Login respondeu sem accessToken", {}},
        {"first login refused", 401, R"({"message": "bloqueado"})", true, "ApiError 401 bloqueado", {}},
    };
    for (const LoginErrorCase &c : cases) {
        // Each case compares the complete log, so the rows of the case before must be gone.
        file.c().execute(QStringLiteral("DELETE FROM request_attempts"));
        // A recognisable old token, so that the check below can tell an untouched session from one
        // that was cleared or overwritten.
        session.token = QStringLiteral("antigo");
        answer({{QStringLiteral("POST /api/auth/login/pdv"), FakeHttpServer::Reply(c.status, c.body)}});
        QString thrown;
        try {
            AuthenticationLoginArgs args;
            args.isFirstLogin = c.firstLogin;
            (void)runTask(makeAuthenticationGateway()->login(args));
        } catch (const ApiError &e) {
            // An ApiError may carry no status. The 200 answer with an empty accessToken is such a
            // case and reads "ApiError - Login respondeu sem accessToken".
            thrown = QStringLiteral("ApiError ") + (e.status() ? QString::number(*e.status()) : QStringLiteral("-")) +
                     u' ' + e.message();
        } catch (const std::exception &e) {
            // Any other exception gets the prefix "Other", as with the list body, which is valid
            // JSON but not a login answer.
            thrown = QStringLiteral("Other ") + errorText(e);
        }
        EXPECT_EQ(thrown, c.thrown) << c.name;
        EXPECT_EQ(attemptRows(), c.rows) << c.name;
        EXPECT_EQ(session.token, QStringLiteral("antigo")) << c.name;
        EXPECT_FALSE(session.login) << c.name;
    }
}

TEST_F(SessionGatewaysTest, aSuccessfulLoginSendsTheResolvedBodyAndStoresTokenTimeAndAttempt) {
    answer({{QStringLiteral("POST /api/auth/login/pdv"),
             FakeHttpServer::Reply(201, R"({"accessToken": "tok-1", "refreshToken": "r", "terminal": {"id": 42}})")}});
    const AuthenticationLoginResponse response = runTask(makeAuthenticationGateway()->login());
    // The answer holds the number 42 inside the terminal object; the response gives it as text.
    EXPECT_EQ(response.terminalId, QStringLiteral("42"));
    EXPECT_EQ(session.token, QStringLiteral("tok-1"));
    // The stamp comes from the virtual clock, which does not move during the call, so equality is
    // exact.
    EXPECT_EQ(session.login, time->now());
    EXPECT_EQ(attemptRows(), QStringList{QStringLiteral("success|-|-|201|Login realizado com sucesso")});

    // Stops the test here if nothing was sent, since taking the front of an empty list would be
    // undefined.
    ASSERT_EQ(server.requests.size(), 1u);
    const auto &sent = server.requests.front();
    // Compared byte for byte, so the order of the keys is part of the check. The device model sent
    // at login is the platform, "Windows", whereas the check-in sends the device name "CAIXA-01".
    EXPECT_EQ(sent.body, QByteArray(R"({"username":"ana","password":"segredo","identificadorFisico":"fisico-1",)"
                                    R"("versaoApk":"2.3.1","modeloDispositivo":"Windows","firstLogin":false,"terminalId":"t-77"})"));
    // The login uses the plain client: it must neither present a stored token nor carry the
    // version header that the check-in sends.
    EXPECT_FALSE(sent.hasHeader("Authorization"));
    EXPECT_FALSE(sent.hasHeader("App-Version"));
    // Neither the password nor the token reaches the log.
    for (const auto &line : captured->lines) {
        EXPECT_FALSE(line.second.contains(QStringLiteral("segredo")) || line.second.contains(QStringLiteral("tok-1")));
    }
}

// A new token for a terminal already in service is announced, so that what holds the old one (the table
// socket) takes it up; a first access announces itself when it is whole, and a refused login has nothing new.
TEST_F(SessionGatewaysTest, aLaterLoginAnnouncesItsNewTokenAndAFirstOrRefusedOneDoesNot) {
    struct Case {
        const char *nome;
        bool firstLogin;
        int status;
        // The number of login events expected on the bus for this one login.
        int anuncios;
    };
    const Case cases[] = {
        {"login de um terminal em uso", false, 201, 1},
        {"primeiro acesso", true, 201, 0},
        {"login recusado", false, 401, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nome);
        answer({{QStringLiteral("POST /api/auth/login/pdv"), FakeHttpServer::Reply(c.status, R"({"accessToken": "tok-9"})")}});
        int anuncios = 0;
        // Lives for one pass of the loop, like the counter its listener writes to.
        const Subscription ouvindo =
            AppEventBus::on<LoginSucceededEvent>().listen([&anuncios](const std::shared_ptr<const LoginSucceededEvent> &) { ++anuncios; });
        AuthenticationLoginArgs args;
        args.isFirstLogin = c.firstLogin;
        (void)runTask(makeAuthenticationGateway()->safeLogin(args));
        // Delivers whatever is still queued before the count is read. Without it the two cases
        // that expect zero could pass merely because an announcement had not arrived yet.
        test::drainEvents();
        EXPECT_EQ(anuncios, c.anuncios);
    }
}

TEST_F(SessionGatewaysTest, aTerminalCodeReplacesTheTerminalIdAndTopLevelIdsWinOverTheTerminalObject) {
    answer({{QStringLiteral("POST /api/auth/login/pdv"),
             FakeHttpServer::Reply(200, R"({"accessToken": "t", "terminal_id": " 9 ", "terminal": {"id": 42}})")}});
    terminalId.clear();   // the context is not loaded: a code must not need it
    AuthenticationLoginArgs args;
    // The surrounding blanks are deliberate input: the body must carry "PDV01".
    args.codigoTerminal = QStringLiteral("  PDV01 ");
    const AuthenticationLoginResponse response = runTask(makeAuthenticationGateway()->login(args));
    // The answer offers two ids, " 9 " at the top level and 42 in the terminal object. The
    // top-level one is taken, and trimmed.
    EXPECT_EQ(response.terminalId, QStringLiteral("9"));
    const Json body = Json::parse(server.requests.front().body.toStdString());
    EXPECT_EQ(body.at("codigoTerminal").get<QString>(), QStringLiteral("PDV01"));
    // Code and id exclude each other in the request: when a code is given, the key for the id is
    // absent altogether.
    EXPECT_FALSE(body.contains("terminalId"));
}

TEST_F(SessionGatewaysTest, offlineLoginIsAConnectionFailureAndOnlyARepeatedLoginRecordsIt) {
    // Listening on port 0 makes the system pick a free port, and closing the server at once leaves
    // an address where a connection is refused. That gives a quick, real network failure without
    // leaving the machine.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    Environment::load({{QStringLiteral("BACKEND_BASE_URL"), QStringLiteral("http://127.0.0.1:%1").arg(port)}});

    AuthenticationLoginArgs first;
    first.isFirstLogin = true;
    const AuthenticationResult firstResult = runTask(makeAuthenticationGateway()->safeLogin(first));
    // Stops before the failure is dereferenced below, which a successful result would not have.
    ASSERT_FALSE(firstResult.isSuccess());
    EXPECT_EQ(firstResult.appFailure->kind(), AppFailure::Kind::Connection);
    EXPECT_EQ(firstResult.message(), QStringLiteral("Erro de conexão. Verifique sua internet e tente novamente."));
    // The refused first login must leave the log empty, so the single row found at the end can
    // come only from the second attempt.
    EXPECT_TRUE(attemptRows().isEmpty());
    EXPECT_TRUE(captured->contains(QStringLiteral("(POST failed) safeLogin error: Erro de conexão.")));

    // The default arguments mean a repeated login. Called without the safe wrapper, the gateway
    // lets the ConnectionError out, and the attempt is recorded with neither an error type nor a
    // status, because no answer came.
    EXPECT_THROW((void)runTask(makeAuthenticationGateway()->login()), ConnectionError);
    EXPECT_EQ(attemptRows(), QStringList{QStringLiteral(
                                 "failure|connection|-|-|Erro de conexão. Verifique sua internet e tente novamente.")});
}

TEST_F(SessionGatewaysTest, aStalledLoginEndsAtTheTransferTimeOutAsAConnectionFailure) {
    // The peer accepts the request but does not complete an answer, so only the client's own
    // timeout can end the call.
    server.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply::stalled(); };
    std::optional<AuthenticationResult> result;
    auto gateway = makeAuthenticationGateway();
    // The lambda captures nothing and receives everything as parameters. A coroutine copies its
    // parameters into its frame, whereas captures would belong to the lambda object. The result is
    // passed by reference and is declared before the task, so it outlives it.
    auto run = [](std::shared_ptr<AuthenticationGateway> g, std::optional<AuthenticationResult> &out) -> QCoro::Task<> {
        AuthenticationLoginArgs none;
        out = co_await g->safeLogin(std::move(none));
    };
    auto running = run(gateway, result);
    // The clock may move only once the request is really under way; advancing earlier could pass
    // the deadline before the client has set it.
    ASSERT_TRUE(test::waitUntil([&] { return !server.requests.empty(); }));
    test::settleForOtherThreads();
    // Moves virtual time by exactly the default limit, so the test does not wait for it in real
    // time.
    time->advance(NetworkHttpClient::defaultTransferTimeout);
    // The abort still has to travel back through the client and the coroutine, so the result is
    // awaited and not read at once.
    ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->appFailure->kind(), AppFailure::Kind::Connection);
}

TEST_F(SessionGatewaysTest, aFailingAttemptWriteNeverChangesTheLoginOutcome) {
    // From here the environment hands out a null repository, so the attempt cannot be written. The
    // login must still succeed and store its token.
    attempts.reset();
    answer({{QStringLiteral("POST /api/auth/login/pdv"), FakeHttpServer::Reply(200, R"({"accessToken": "novo"})")}});
    const AuthenticationResult result = runTask(makeAuthenticationGateway()->safeLogin());
    EXPECT_TRUE(result.isSuccess());
    EXPECT_EQ(session.token, QStringLiteral("novo"));
}

TEST_F(SessionGatewaysTest, meReadsTheCompanyOrExplainsWhyNot) {
    struct Case {
        const char *name;
        QString token;
        int status;
        QByteArray body;
        QString outcome;
    };
    // A numeric company id is accepted and read as text. A missing token is refused before any
    // request, so its 200 reply is not used. An empty company in a 200 answer counts as a failure
    // in spite of the status.
    const std::vector<Case> cases = {
        {"ok", "tok", 200, R"({"empresaId": 7})", "ok 7"},
        {"no token", "", 200, R"({"empresaId": "e"})", "Unauthorized Auth token is required"},
        {"no company", "tok", 200, R"({"empresaId": ""})", "Server Me respondeu sem empresaId"},
        {"refused", "tok", 500, "", "Server Não foi possível carregar os dados do usuário."},
    };
    for (const Case &c : cases) {
        // Each case expects exactly one request or none, so those of the previous case are dropped
        // first.
        server.requests.clear();
        session.token = c.token;
        answer({{QStringLiteral("GET /api/auth/me"), FakeHttpServer::Reply(c.status, c.body)}});
        const AuthenticationMeResult result = runTask(makeAuthenticationGateway()->safeMe());
        QString outcome;
        if (result.isSuccess()) {
            outcome = QStringLiteral("ok ") + result.response->empresaId;
        } else {
            const auto kind = result.appFailure->kind();
            // Folds the failure kind and its message into one comparable text; every kind other
            // than Unauthorized is labelled Server here.
            outcome = (kind == AppFailure::Kind::Unauthorized ? QStringLiteral("Unauthorized ") : QStringLiteral("Server ")) +
                      result.message();
        }
        EXPECT_EQ(outcome, c.outcome) << c.name;
        if (c.token.isEmpty()) {
            EXPECT_TRUE(server.requests.empty()) << c.name;
        } else {
            ASSERT_EQ(server.requests.size(), 1u) << c.name;
            EXPECT_EQ(server.requests.front().header("Authorization"), "Bearer tok") << c.name;
        }
    }
    EXPECT_TRUE(captured->contains(QStringLiteral("(GET failed) safeMe error: ")));
}

// Adds the shared HTTP stack with a session login behind it, which is what lets a request answered
// with 401 log in again and be repeated.
class CheckinGatewayTest : public SessionGatewaysTest {
protected:
    test::SharedHttpStack stack{std::make_shared<AuthenticationSessionLogin>()};
};

TEST_F(CheckinGatewayTest, a401LogsInOnceNotAsFirstLoginAndResendsWithTheNewToken) {
    session.token = QStringLiteral("velho");
    // Answers by path and token instead of by turn. The check-in with "velho" gets 401, the login
    // hands out "novo", and the repeated check-in is accepted: three requests in that order, with
    // the resend at index 2.
    server.handler = [](const FakeHttpServer::Request &r) {
        if (r.path == QLatin1String("/api/auth/login/pdv")) return FakeHttpServer::Reply(200, R"({"accessToken": "novo"})");
        if (r.header("Authorization") != "Bearer novo") return FakeHttpServer::Reply(401, "{}");
        return FakeHttpServer::Reply(201, "{}");
    };
    // Replaces the app info before the gateway is made, so the resent body shows how "41-beta" is
    // turned into a build number.
    install(&oddBuildAppInfo);
    const CheckinResult result = runTask(makeCheckinGateway()->safeCheckin());
    EXPECT_TRUE(result.isSuccess()) << result.message().toStdString();
    EXPECT_EQ(session.checkin, time->now());
    ASSERT_EQ(server.requests.size(), 3u);
    EXPECT_EQ(requestsTo(QStringLiteral("/api/auth/login/pdv")), 1);
    const Json login = Json::parse(server.requests.at(1).body.toStdString());
    // The renewal belongs to a terminal already in use, so it must not be sent as a first login.
    EXPECT_FALSE(login.at("firstLogin").get<bool>());
    const auto &resend = server.requests.at(2);
    EXPECT_EQ(resend.body, QByteArray(R"({"modeloDispositivo":"CAIXA-01","versaoApk":"2.3.1","buildNumber":0})"));
    EXPECT_EQ(resend.header("App-Version"), "2.3.1");
    EXPECT_EQ(resend.header("Platform"), "Windows");
    // The check-in keeps no attempt; the re-login keeps its own.
    EXPECT_EQ(attemptRows(), QStringList{QStringLiteral("success|-|-|200|Login realizado com sucesso")});
}

TEST_F(CheckinGatewayTest, aRefusalKeepsTheLastCheckinAndShowsTheFriendlyTextOrTheDefault) {
    // Two hours back, so a stamp written by mistake at the current time would differ from it.
    const QDateTime before = time->now().addSecs(-7200);
    session.checkin = before;
    session.token = QStringLiteral("tok");
    struct Case {
        int status;
        QByteArray body;
        QString message;
    };
    // The three refusals cover a blank friendly text, which blocks the fallback to "outra", a
    // mensagem that is trimmed before it is shown, and a body that is not JSON. The first and the
    // last end in the default text.
    for (const Case &c : std::vector<Case>{
             {403, R"({"mensagemAmigavel": " ", "mensagem": "outra"})", "Não foi possível validar o terminal com o servidor."},
             {422, R"({"mensagem": " Terminal bloqueado "})", "Terminal bloqueado"},
             {500, "não é json", "Não foi possível validar o terminal com o servidor."}}) {
        answer({{QStringLiteral("POST /api/operacao-pdv/terminais/checkin"), FakeHttpServer::Reply(c.status, c.body)}});
        const CheckinResult result = runTask(makeCheckinGateway()->safeCheckin());
        ASSERT_FALSE(result.isSuccess());
        EXPECT_EQ(result.message(), c.message);
        EXPECT_EQ(result.appFailure->statusCode(), c.status);
        EXPECT_EQ(session.checkin, before);
    }
    EXPECT_TRUE(captured->contains(QStringLiteral("(POST failed) safeCheckin error: Terminal bloqueado")));
}

// Both limits are compared in whole elapsed minutes and must be exceeded. A login 120 minutes old
// is still good and one of 121 is not; for the check-in, 60 minutes and 59 seconds count as 60 and
// pass, while 61 minutes are due.
TEST(SessionPolicies, countWholeMinutesAndNeverFireForAFutureTime) {
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
    struct Case {
        qint64 secondsAgo;
        bool login;
        bool checkin;
    };
    for (const Case &c : std::vector<Case>{{120 * 60, false, true},
                                           {121 * 60, true, true},
                                           {60 * 60 + 59, false, false},
                                           {61 * 60, false, true},
                                           {-3 * 3600, false, false}}) {
        // A negative value puts the stored time ahead of now. A clock that was set back therefore
        // does not make anything due.
        const QDateTime then = now.addSecs(-c.secondsAgo);
        EXPECT_EQ(SessionLoginPolicy{}.isLoginNecessary(then, now), c.login) << c.secondsAgo;
        EXPECT_EQ(SessionCheckinPolicy{}.isCheckinNecessary(then, now), c.checkin) << c.secondsAgo;
    }
    // A time that was never stored makes both steps due.
    EXPECT_TRUE(SessionLoginPolicy{}.isLoginNecessary(std::nullopt, now));
    EXPECT_TRUE(SessionCheckinPolicy{}.isCheckinNecessary(std::nullopt, now));
}

/// What the use cases' collaborators outside the gateways saw.
struct SessionSteps {
    // Names of the steps in the order they were started, including those that went on to fail.
    QStringList calls;
    // A null pointer lets the step succeed; a stored exception is thrown again each time the step
    // runs, until a test replaces it.
    std::exception_ptr syncFailure;
    std::exception_ptr loadFailure;
    std::exception_ptr disconnectFailure;
    /// The local copy lacks the terminal's rows until a sync connection succeeds (whether it brings them).
    bool rowsMissing = false;
    // Set to false, it stands for a sync that connects but does not deliver the terminal, so the
    // load after it fails again.
    bool syncBringsRows = true;
};

// Stands in for sync, load and disconnect. It notes the call, then throws the prepared failure,
// and only then applies the effect on the rows, so a sync that fails leaves them missing. With
// rows missing at first, the sequence load, sync, load fails once and then succeeds. The arguments
// are taken by value so that the coroutine frame owns them.
QCoro::Task<> sessionStep(std::shared_ptr<SessionSteps> steps, QString name, std::exception_ptr failure) {
    steps->calls << name;
    if (failure) std::rethrow_exception(failure);
    if (name == QLatin1String("sync") && steps->syncBringsRows) steps->rowsMissing = false;
    if (name == QLatin1String("load") && steps->rowsMissing) throw NotFoundDomainError(QStringLiteral("Terminal não encontrado"));
    co_return;
}

// Builds the failure of a sync that connected without seeing the terminal's rows in time.
// Validation passes this text on, while the first access replaces it with its own.
std::exception_ptr syncTimeout() {
    return std::make_exception_ptr(
        PdvError(QStringLiteral("Timeout aguardando sincronização do terminal. Verifique sua conexão com a internet.")));
}

class SessionUseCasesTest : public SessionGatewaysTest {
protected:
    // Runs one whole validation. Only sync and load are scripted; logins and check-ins go through
    // the real gateways to the fake server, where they can be counted. The closures read the
    // failures at the moment of the call, so a test can change them between runs.
    [[nodiscard]] EnsureValidSessionResult validate() {
        EnsureValidSessionUseCase::Collaborators with;
        with.connectPowersync = [s = steps] { return sessionStep(s, QStringLiteral("sync"), s->syncFailure); };
        with.loadTovraAppState = [s = steps] { return sessionStep(s, QStringLiteral("load"), s->loadFailure); };
        EnsureValidSessionUseCase useCase(session, *time, with, authEnvironment().logger);
        return runTask(useCase.execute());
    }

    // Points the base address at a port that was just released. The fake server keeps running but
    // is no longer addressed, and this lasts until the environment is loaded again.
    void goOffline() {
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        Environment::load({{QStringLiteral("BACKEND_BASE_URL"), QStringLiteral("http://127.0.0.1:%1").arg(port)}});
    }

    std::shared_ptr<SessionSteps> steps = std::make_shared<SessionSteps>();
    test::SharedHttpStack stack{std::make_shared<AuthenticationSessionLogin>()};
};

TEST_F(SessionUseCasesTest, withoutATokenNothingElseRunsAndTheTerminalGoesToOnboarding) {
    session.token.clear();
    const EnsureValidSessionResult result = validate();
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.step, EnsureValidSessionFailureStep::missingToken);
    EXPECT_EQ(result.message, QStringLiteral("Token vazio, redirecionando para pagina de login"));
    EXPECT_TRUE(result.shouldNavigateToOnboarding);
    EXPECT_TRUE(steps->calls.isEmpty());
    EXPECT_TRUE(server.requests.empty());
    // The text form carries the type name in front of the value.
    EXPECT_EQ(toString(*result.step), QStringLiteral("EnsureValidSessionFailureStep.missingToken"));
}

TEST_F(SessionUseCasesTest, validationRenewsOnlyWhatIsDueAndStopsAtTheFirstFailure) {
    struct Case {
        const char *name;
        qint64 loginAgo, checkinAgo;   // seconds
        bool offline;
        bool syncTimesOut;
        // Empty for a run that should succeed; the loop derives the expected success flag from it.
        std::optional<EnsureValidSessionFailureStep> step;
        QString message;
        QStringList calls;
        int logins, checkins;
    };
    const QString offlineText = QStringLiteral("Erro de conexão. Verifique sua internet e tente novamente.");
    const QString timeoutText =
        QStringLiteral("Timeout aguardando sincronização do terminal. Verifique sua conexão com a internet.");
    // The order is load, login if due, sync, check-in if due. Offline with a login due, the run
    // ends before sync, hence only "load". With 3600 and 1800 seconds, 60 and 30 minutes, neither
    // limit is passed and nothing is sent. When sync times out, the check-in, though three hours
    // old, is not sent.
    const std::vector<Case> cases = {
        {"login due offline", 3 * 3600, 3 * 3600, true, false, EnsureValidSessionFailureStep::login, offlineText,
         {"load"}, 0, 0},
        {"nothing due", 3600, 1800, false, false, std::nullopt, QStringLiteral("Sessao validada com sucesso"),
         {"load", "sync"}, 0, 0},
        {"both due", 3 * 3600, 3 * 3600, false, false, std::nullopt, QStringLiteral("Sessao validada com sucesso"),
         {"load", "sync"}, 1, 1},
        {"no terminal row", 3600, 3 * 3600, false, true, EnsureValidSessionFailureStep::powersync, timeoutText,
         {"load", "sync"}, 0, 0},
    };
    for (const Case &c : cases) {
        server.requests.clear();
        steps->calls.clear();
        steps->syncFailure = c.syncTimesOut ? syncTimeout() : nullptr;
        session.token = QStringLiteral("tok");
        session.login = time->now().addSecs(-c.loginAgo);
        session.checkin = time->now().addSecs(-c.checkinAgo);
        // An earlier case may have left the address on the dead port, so it is restored before the
        // offline switch is applied.
        Environment::load({{QStringLiteral("BACKEND_BASE_URL"), server.url(QStringLiteral("/api")).toString()}});
        if (c.offline) goOffline();
        answer({{QStringLiteral("POST /api/auth/login/pdv"), FakeHttpServer::Reply(200, R"({"accessToken": "novo"})")},
                {QStringLiteral("POST /api/operacao-pdv/terminais/checkin"), FakeHttpServer::Reply(201, "")}});
        const EnsureValidSessionResult result = validate();
        EXPECT_EQ(result.success, !c.step.has_value()) << c.name;
        EXPECT_EQ(result.step, c.step) << c.name;
        EXPECT_EQ(result.message, c.message) << c.name;
        // These failures keep the stored token, and the operator is not sent through the first
        // access again.
        EXPECT_FALSE(result.shouldNavigateToOnboarding) << c.name;
        EXPECT_EQ(steps->calls, c.calls) << c.name;
        EXPECT_EQ(requestsTo(QStringLiteral("/api/auth/login/pdv")), c.logins) << c.name;
        EXPECT_EQ(requestsTo(QStringLiteral("/api/operacao-pdv/terminais/checkin")), c.checkins) << c.name;
    }
}

TEST_F(SessionUseCasesTest, aContextThatCannotLoadStopsValidationWithItsText) {
    session.token = QStringLiteral("tok");
    // A different failure from missing rows, so sync is not tried as a remedy.
    steps->loadFailure = std::make_exception_ptr(StateError(QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro.")));
    const EnsureValidSessionResult result = validate();
    EXPECT_EQ(result.step, EnsureValidSessionFailureStep::loadAppState);
    EXPECT_EQ(result.message, QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro."));
    EXPECT_EQ(steps->calls, QStringList{QStringLiteral("load")});
    // No login time is stored, which makes a login due, yet none is sent: loading the context
    // comes first.
    EXPECT_TRUE(server.requests.empty());
}

TEST_F(SessionUseCasesTest, aLocalCopyWithoutTheTerminalLoadsTheContextOnceSyncHasBroughtIt) {
    struct Case {
        const char *name;
        qint64 loginAgo;   // seconds
        bool offline;
        bool syncTimesOut;
        bool syncBringsRows;
        std::optional<EnsureValidSessionFailureStep> step;
        QString message;
        QStringList calls;
        int checkins;
        // Only a back office that did not answer (or a sync that brought nothing) leaves the page to wait
        // for it by itself; what it answered otherwise is the operator's to see.
        bool awaitsBackOffice;
        // The server's answer to a login that is due. Left empty where the login is still valid or
        // the address is unreachable.
        std::optional<FakeHttpServer::Reply> login = std::nullopt;
    };
    const QString timeoutText =
        QStringLiteral("Timeout aguardando sincronização do terminal. Verifique sua conexão com a internet.");
    // After a load that finds no terminal, a successful sync is followed by a second load, and its
    // outcome decides. A login that fails in this state is reported as loadAppState and not as
    // login. The 503 leaves the page waiting like a lost connection does, while the 403 is a real
    // answer and does not.
    const std::vector<Case> cases = {
        {"sync brings the rows", 3600, false, false, true, std::nullopt, QStringLiteral("Sessao validada com sucesso"),
         {"load", "sync", "load"}, 1, false},
        {"sync withheld", 3600, false, true, true, EnsureValidSessionFailureStep::powersync, timeoutText,
         {"load", "sync"}, 0, true},
        {"connected without the rows", 3600, false, false, false, EnsureValidSessionFailureStep::loadAppState,
         QStringLiteral("ValidationError: Terminal não encontrado"), {"load", "sync", "load"}, 0, false},
        // The page lets a failed login in: without a context that would open the tiles over nothing.
        {"login due offline", 3 * 3600, true, false, true, EnsureValidSessionFailureStep::loadAppState,
         QStringLiteral("Erro de conexão. Verifique sua internet e tente novamente."), {"load"}, 0, true},
        {"login due, back office starting", 3 * 3600, false, false, true, EnsureValidSessionFailureStep::loadAppState,
         {}, {"load"}, 0, true, FakeHttpServer::Reply(503, R"({"message": "Serviço indisponível"})")},
        {"login due, refused", 3 * 3600, false, false, true, EnsureValidSessionFailureStep::loadAppState,
         {}, {"load"}, 0, false, FakeHttpServer::Reply(403, R"({"message": "Terminal bloqueado"})")},
    };
    for (const Case &c : cases) {
        server.requests.clear();
        steps->calls.clear();
        // A successful sync in the previous case switches this off, so it is set again each time.
        steps->rowsMissing = true;
        steps->syncBringsRows = c.syncBringsRows;
        steps->syncFailure = c.syncTimesOut ? syncTimeout() : nullptr;
        session.token = QStringLiteral("tok");
        session.login = time->now().addSecs(-c.loginAgo);
        // Without a stored time the check-in is due in every case, so a count of 1 shows that the
        // validation reached its last step.
        session.checkin = std::nullopt;
        Environment::load({{QStringLiteral("BACKEND_BASE_URL"), server.url(QStringLiteral("/api")).toString()}});
        if (c.offline) goOffline();
        if (c.login) {
            answer({{QStringLiteral("POST /api/auth/login/pdv"), *c.login},
                    {QStringLiteral("POST /api/operacao-pdv/terminais/checkin"), FakeHttpServer::Reply(201, "")}});
        } else {
            answer({{QStringLiteral("POST /api/operacao-pdv/terminais/checkin"), FakeHttpServer::Reply(201, "")}});
        }
        const EnsureValidSessionResult result = validate();
        EXPECT_EQ(result.success, !c.step.has_value()) << c.name;
        EXPECT_EQ(result.step, c.step) << c.name;
        // The cases with their own login reply hold no expected text, so the message is compared
        // for the others.
        if (!c.login) {
            EXPECT_EQ(result.message, c.message) << c.name;
        }
        EXPECT_EQ(steps->calls, c.calls) << c.name;
        EXPECT_EQ(requestsTo(QStringLiteral("/api/operacao-pdv/terminais/checkin")), c.checkins) << c.name;
        EXPECT_EQ(result.awaitsBackOffice, c.awaitsBackOffice) << c.name;
    }
}

// Builds on the validation fixture to reuse its scripted steps, its offline switch and the shared
// stack, and adds what a first access reports: the saved terminal id and the announcement.
class FirstAccessTest : public SessionUseCasesTest {
protected:
    [[nodiscard]] FirstAccessResult firstAccess(std::optional<QString> code) {
        FirstAccessUseCase::Collaborators with;
        with.manutencaoEnsureTerminalIdExists = [this]() -> QCoro::Task<QString> {
            ensured = true;
            co_return QStringLiteral("0b7d9c7e-3f1a-4c5e-9a40-6d3b2f1e8a77");
        };
        with.saveTerminalId = [this](QString id) -> QCoro::Task<> {
            savedTerminalId = id;
            co_return;
        };
        with.ensurePhysicalIdentifier = &fixedPhysical;
        with.getAppInfo = &fixedAppInfo;
        with.getDeviceInfo = &fixedDeviceInfo;
        with.disconnectPowerSync = [s = steps] { return sessionStep(s, QStringLiteral("disconnect"), s->disconnectFailure); };
        with.connectPowersync = [s = steps] { return sessionStep(s, QStringLiteral("sync"), s->syncFailure); };
        with.loadTovraAppState = [s = steps] { return sessionStep(s, QStringLiteral("load"), s->loadFailure); };
        // Counts instead of setting a flag, so that a second announcement would be noticed.
        with.emitLoginSucceeded = [this] { ++announced; };
        FirstAccessUseCase useCase(session, with, authEnvironment().logger);
        return runTask(useCase.execute(QStringLiteral("joana"), QStringLiteral("1234"), std::move(code)));
    }

    // Checks the whole stored session, both times included; a single value left behind would mix
    // an abandoned access with the next one.
    void expectCleared(const char *name) const {
        EXPECT_TRUE(session.token.isEmpty() && session.empresa.isEmpty() && session.user.isEmpty() &&
                    session.pass.isEmpty())
            << name;
        EXPECT_FALSE(session.login || session.checkin) << name;
    }

    bool ensured = false;
    // Stays empty until the use case saves an id, which sets "not saved" apart from an empty id.
    std::optional<QString> savedTerminalId;
    int announced = 0;
};

TEST_F(FirstAccessTest, aBlankCodeSendsTheEnsuredIdAndTheWholeSessionIsKept) {
    // Left over from another session. The Authorization checks below show that it is not carried
    // into the new one.
    session.token = QStringLiteral("de outra sessão");
    // Failing to close the old sync must not stop the access; it is written to the log and the run
    // goes on.
    steps->disconnectFailure = std::make_exception_ptr(StateError(QStringLiteral("sync fechado")));
    answer({{QStringLiteral("POST /api/auth/login/pdv"), FakeHttpServer::Reply(200, R"({"accessToken": "tok-1"})")},
            {QStringLiteral("GET /api/auth/me"), FakeHttpServer::Reply(200, R"({"empresaId": "emp-1"})")},
            {QStringLiteral("POST /api/operacao-pdv/terminais/checkin"), FakeHttpServer::Reply(200, "")}});
    // Blanks alone count as no code, so the login sends the ensured id and leaves codigoTerminal
    // out.
    const FirstAccessResult result = firstAccess(QStringLiteral("   "));
    EXPECT_TRUE(result.success) << result.message.toStdString();
    EXPECT_EQ(result.message, QStringLiteral("Primeiro acesso concluido com sucesso"));
    // The old sync is closed before the new one is opened, and the context is loaded last, from
    // what sync has delivered.
    EXPECT_EQ(steps->calls, QStringList({"disconnect", "sync", "load"}));
    EXPECT_TRUE(captured->contains(
        QStringLiteral("(FirstAccessUseCase) Failed to disconnect PowerSync before first access: sync fechado")));

    // The order on the wire is login, company, check-in. The two later requests already carry the
    // token from the first answer.
    ASSERT_EQ(server.requests.size(), 3u);
    const Json login = Json::parse(server.requests.at(0).body.toStdString());
    EXPECT_TRUE(login.at("firstLogin").get<bool>());
    EXPECT_EQ(login.at("username").get<QString>(), QStringLiteral("joana"));
    EXPECT_EQ(login.at("terminalId").get<QString>(), QStringLiteral("0b7d9c7e-3f1a-4c5e-9a40-6d3b2f1e8a77"));
    EXPECT_FALSE(login.contains("codigoTerminal"));
    EXPECT_EQ(server.requests.at(1).header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(server.requests.at(2).header("Authorization"), "Bearer tok-1");

    // The login answer names no terminal here, so the id that was sent is the one saved.
    EXPECT_EQ(savedTerminalId, QStringLiteral("0b7d9c7e-3f1a-4c5e-9a40-6d3b2f1e8a77"));
    EXPECT_EQ(session.token, QStringLiteral("tok-1"));
    EXPECT_EQ(session.empresa, QStringLiteral("emp-1"));
    EXPECT_EQ(session.user, QStringLiteral("joana"));
    EXPECT_EQ(session.pass, QStringLiteral("1234"));
    EXPECT_EQ(session.login, time->now());
    EXPECT_EQ(session.checkin, time->now());
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(attemptRows(), QStringList{QStringLiteral("success|-|-|200|Login realizado com sucesso")});
}

TEST_F(FirstAccessTest, eachFailingStepClearsTheSessionAndSaysWhatFailed) {
    struct Case {
        const char *name;
        std::optional<QString> code;
        bool offline;
        // Replies for the three routes in the order they are called; a failing case changes just
        // one of them and takes the working ones for the rest.
        FakeHttpServer::Reply login, me, checkin;
        bool syncTimesOut;
        FirstAccessFailureStep step;
        QString message;
    };
    const FakeHttpServer::Reply okLogin(200, R"({"accessToken": "tok-1", "terminalId": "t-1"})");
    const FakeHttpServer::Reply okMe(200, R"({"empresaId": "emp-1"})");
    const FakeHttpServer::Reply okCheckin(201, "");
    // Each case fails one step further along. With a code the terminal is known only from the
    // login answer, so an answer without an id is treated as a failed login, although the same
    // body would do without a code. The sync timeout gets a text of its own in place of the one
    // thrown.
    const std::vector<Case> cases = {
        {"offline", std::nullopt, true, okLogin, okMe, okCheckin, false, FirstAccessFailureStep::login,
         QStringLiteral("Erro de conexão. Verifique sua internet e tente novamente.")},
        {"wrong password", std::nullopt, false, FakeHttpServer::Reply(401, ""), okMe, okCheckin, false,
         FirstAccessFailureStep::login, QStringLiteral("Usuário ou senha inválidos.")},
        {"code without terminal in the answer", QStringLiteral("PDV01"), false,
         FakeHttpServer::Reply(200, R"({"accessToken": "tok-1"})"), okMe, okCheckin, false,
         FirstAccessFailureStep::login, QStringLiteral("Login não retornou um terminal válido para sincronização.")},
        {"me without company", std::nullopt, false, okLogin, FakeHttpServer::Reply(200, "{}"), okCheckin, false,
         FirstAccessFailureStep::me, QStringLiteral("Me respondeu sem empresaId")},
        {"no terminal row", std::nullopt, false, okLogin, okMe, okCheckin, true, FirstAccessFailureStep::powersync,
         QStringLiteral("Não foi possível sincronizar os dados do terminal. Verifique sua conexão e tente novamente.")},
        {"check-in refused", std::nullopt, false, okLogin, okMe,
         FakeHttpServer::Reply(403, R"({"mensagem": "Terminal desativado"})"), false, FirstAccessFailureStep::checkin,
         QStringLiteral("Terminal desativado")},
    };
    for (const Case &c : cases) {
        server.requests.clear();
        steps->calls.clear();
        steps->syncFailure = c.syncTimesOut ? syncTimeout() : nullptr;
        // Reset with the other records, since the count is compared with zero for each case.
        announced = 0;
        Environment::load({{QStringLiteral("BACKEND_BASE_URL"), server.url(QStringLiteral("/api")).toString()}});
        if (c.offline) goOffline();
        answer({{QStringLiteral("POST /api/auth/login/pdv"), c.login},
                {QStringLiteral("GET /api/auth/me"), c.me},
                {QStringLiteral("POST /api/operacao-pdv/terminais/checkin"), c.checkin}});
        const FirstAccessResult result = firstAccess(c.code);
        EXPECT_FALSE(result.success) << c.name;
        EXPECT_EQ(result.step, c.step) << c.name;
        EXPECT_EQ(result.message, c.message) << c.name;
        expectCleared(c.name);
        EXPECT_EQ(announced, 0) << c.name;
        // A sync connected on the way (or still waiting for its rows) does not outlive the cleared session.
        const qsizetype syncAt = steps->calls.lastIndexOf(QStringLiteral("sync"));
        // Cases that end before sync have no index and are skipped. Otherwise the last disconnect
        // must come after it: in "disconnect, sync" the opening disconnect at 0 is not enough for
        // a sync at 1, so a further one has to follow.
        if (syncAt >= 0) {
            EXPECT_GT(steps->calls.lastIndexOf(QStringLiteral("disconnect")), syncAt) << c.name;
        }
    }
    // A failed first login keeps no attempt; each successful one does.
    EXPECT_EQ(attemptRows().size(), 4);
}

TEST_F(SessionUseCasesTest, theJobsRethrowOnlyALostConnectionAndSendNothingWithoutCredentials) {
    session.token = QStringLiteral("tok");
    const QDateTime before = time->now().addSecs(-7200);
    session.checkin = before;
    // Both replies are real answers from the server, in contrast to the lost connection at the end
    // of the test.
    answer({{QStringLiteral("POST /api/auth/login/pdv"), FakeHttpServer::Reply(401, R"({"mensagem": "Senha errada"})")},
            {QStringLiteral("POST /api/operacao-pdv/terminais/checkin"), FakeHttpServer::Reply(403, "{}")}});
    const Logger jobLogger(true, LogLevel::Info, [lines = captured](LogLevel level, const QString &line) {
        lines->lines.emplace_back(level, line);
    });
    TerminalCheckinJobHandler checkinJob({}, jobLogger);
    TerminalLoginJobHandler loginJob({}, {}, jobLogger);
    // A refusal is final for this run of the job, so it ends normally; the same holds for the
    // login job below.
    EXPECT_NO_THROW(runTask(checkinJob.call(JobEntity{})));
    EXPECT_NO_THROW(runTask(loginJob.call(JobEntity{})));
    EXPECT_EQ(session.checkin, before);
    // The single login comes from the login job. The check-in was answered with 403, which does
    // not lead to a new login as a 401 would.
    EXPECT_EQ(requestsTo(QStringLiteral("/api/auth/login/pdv")), 1);
    EXPECT_EQ(attemptRows(), QStringList{QStringLiteral("failure|unauthorized|UNAUTHORIZED|401|Senha errada")});

    // Without a user name there is nothing to log in with. The job ends normally, with one warning
    // and no request.
    session.user.clear();
    server.requests.clear();
    // Emptied so that the size check sees just the lines written by the next run.
    captured->lines.clear();
    EXPECT_NO_THROW(runTask(loginJob.call(JobEntity{})));
    EXPECT_TRUE(server.requests.empty());
    ASSERT_EQ(captured->lines.size(), 1u);
    EXPECT_EQ(captured->lines.front().first, LogLevel::Warning);

    // Before any login (or after a logout) no token is stored: the check-in is not sent at all.
    session.token.clear();
    captured->lines.clear();
    EXPECT_NO_THROW(runTask(checkinJob.call(JobEntity{})));
    EXPECT_TRUE(server.requests.empty());
    EXPECT_EQ(session.checkin, before);
    ASSERT_EQ(captured->lines.size(), 1u);
    EXPECT_EQ(captured->lines.front().first, LogLevel::Warning);

    // Token and user are put back first; otherwise both jobs would stop at their warning and not
    // reach the network.
    session.token = QStringLiteral("tok");
    session.user = QStringLiteral("ana");
    goOffline();
    // A lost connection is the one outcome that leaves the handlers as an exception, so the caller
    // can tell it from a refusal.
    EXPECT_THROW(runTask(checkinJob.call(JobEntity{})), ConnectionError);
    EXPECT_THROW(runTask(loginJob.call(JobEntity{})), ConnectionError);
}

} // namespace
} // namespace pdv
