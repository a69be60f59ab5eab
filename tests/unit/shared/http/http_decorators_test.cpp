#include "fakes/fake_http_server.h"
#include "shared/async/scheduler.h"
#include "shared/errors/errors.h"
#include "shared/helpers/persisted_app_state.h"
#include "shared/http/app_info_headers.h"
#include "shared/http/auth_retry_http_client.h"
#include "shared/http/network_http_client.h"
#include "support/run_task.h"

#include <QFuture>
#include <QPromise>
#include <gtest/gtest.h>
#include <qcorofuture.h>

namespace pdv {
namespace {

using test::FakeHttpServer;

std::unique_ptr<HttpClient> plainClient() {
    return std::make_unique<NetworkHttpClient>(sharedNetworkAccessManager(), std::make_shared<QtScheduler>());
}

QCoro::Task<AppInfo> appInfoOf(QString version, QString build) { co_return AppInfo{version, build}; }
QCoro::Task<DeviceInfo> deviceInfoOf(QString model, PlataformOptions platform) { co_return DeviceInfo{model, platform}; }

struct CountingLoaders {
    int appCalls = 0;
    int deviceCalls = 0;
    bool appFails = false;

    AppInfoHeadersProvider provider() {
        return AppInfoHeadersProvider(
            [this]() -> QCoro::Task<AppInfo> {
                ++appCalls;
                if (appFails) throw std::runtime_error("pacote ilegível");
                return appInfoOf(QStringLiteral("2.3.1"), QStringLiteral("41"));
            },
            [this] {
                ++deviceCalls;
                return deviceInfoOf(QStringLiteral("CAIXA-01"), PlataformOptions::Windows);
            });
    }
};

TEST(AppInfoHeadersHttpClient, addsTheFourHeadersAndKeepsOnesTheRequestCarriesInAnyCase) {
    FakeHttpServer server;
    CountingLoaders loaders;
    AppInfoHeadersProvider provider = loaders.provider();
    AppInfoHeadersHttpClient client(plainClient(), provider);

    test::runTask(client.get(server.url(QStringLiteral("/x")), {{"app-version", "9.9.9"}}));

    ASSERT_EQ(server.requests.size(), 1U);
    const auto &sent = server.requests.front();
    EXPECT_EQ(sent.header("App-Version"), "9.9.9");
    EXPECT_EQ(sent.header("App-Build"), "41");
    EXPECT_EQ(sent.header("Platform"), "Windows");
    EXPECT_EQ(sent.header("Device-Model"), "CAIXA-01");
}

TEST(AppInfoHeadersHttpClient, aFailedLoadSendsWithoutTheHeadersAndIsTriedAgainNextTime) {
    FakeHttpServer server;
    CountingLoaders loaders;
    loaders.appFails = true;
    AppInfoHeadersProvider provider = loaders.provider();
    AppInfoHeadersHttpClient client(plainClient(), provider);

    const HttpResponse first = test::runTask(client.get(server.url(QStringLiteral("/x"))));
    EXPECT_EQ(first.statusCode, 200);
    loaders.appFails = false;
    test::runTask(client.get(server.url(QStringLiteral("/x"))));
    test::runTask(client.get(server.url(QStringLiteral("/x"))));

    ASSERT_EQ(server.requests.size(), 3U);
    for (const char *name : {"App-Version", "App-Build", "Platform", "Device-Model"}) {
        EXPECT_FALSE(server.requests[0].hasHeader(name)) << name;
        EXPECT_TRUE(server.requests[1].hasHeader(name)) << name;
    }
    EXPECT_EQ(loaders.appCalls, 2);   // the failed load and one successful load kept for good
}

TEST(AppInfoHeadersProvider, callersDuringALoadShareIt) {
    CountingLoaders loaders;
    AppInfoHeadersProvider provider = loaders.provider();
    const QFuture<AppInfoHeaders> a = provider.resolve();
    const QFuture<AppInfoHeaders> b = provider.resolve();
    const AppInfoHeaders headers = test::runTask([](QFuture<AppInfoHeaders> f) -> QCoro::Task<AppInfoHeaders> {
        co_return co_await f;
    }(b));
    EXPECT_EQ(headers.appVersion, QStringLiteral("2.3.1"));
    EXPECT_EQ(loaders.appCalls, 1);
    EXPECT_EQ(loaders.deviceCalls, 1);
    EXPECT_TRUE(a.isFinished());
}

// Logs in against the fake back office, like the authentication gateway: one POST, token from the body.
class HttpLoginGateway final : public SessionLoginGateway {
public:
    HttpLoginGateway(QUrl loginUrl, QString &token) : m_url(std::move(loginUrl)), m_token(token) {}
    QFuture<void> gate = QtFuture::makeReadyFuture();

    QCoro::Task<SessionLoginOutcome> safeLogin() override {
        const QFuture<void> open = gate;
        co_await open;
        const HttpResponse response = co_await m_client->post(m_url, QByteArrayLiteral("{}"));
        if (response.statusCode != 200) co_return SessionLoginOutcome{false, QStringLiteral("Usuário ou senha inválidos.")};
        m_token = QString::fromUtf8(response.body);
        co_return SessionLoginOutcome{true, {}};
    }

private:
    QUrl m_url;
    QString &m_token;
    std::unique_ptr<HttpClient> m_client = plainClient();
};

// A back office whose resources answer 401 unless the bearer is "Bearer <valid>".
struct BackOffice {
    FakeHttpServer server;
    QString validToken = QStringLiteral("novo");
    QByteArray loginToken = "novo";
    int loginStatus = 200;
    int logins = 0;
    int protectedStatus = 401;   // what a request without the valid token gets

    BackOffice() {
        server.handler = [this](const FakeHttpServer::Request &request) {
            if (request.path == QStringLiteral("/auth/login/pdv")) {
                ++logins;
                return FakeHttpServer::Reply{loginStatus, loginToken};
            }
            if (request.header("authorization") == "Bearer " + validToken.toUtf8()) {
                return FakeHttpServer::Reply{200, QByteArrayLiteral("dados")};
            }
            return FakeHttpServer::Reply{protectedStatus, QByteArrayLiteral("negado")};
        };
    }
    std::vector<FakeHttpServer::Request> resources() const {
        std::vector<FakeHttpServer::Request> result;
        for (const auto &r : server.requests) {
            if (r.path != QStringLiteral("/auth/login/pdv")) result.push_back(r);
        }
        return result;
    }
};

// Counts the 401 answers that reach the re-login decorator.
class Counting401s final : public HttpClient {
public:
    Counting401s(std::unique_ptr<HttpClient> inner, int &count) : m_inner(std::move(inner)), m_count(count) {}
    QCoro::Task<HttpResponse> send(HttpRequest request) override {
        HttpResponse response = co_await m_inner->send(std::move(request));
        if (response.statusCode == 401) ++m_count;
        co_return response;
    }
    void close() override { m_inner->close(); }

private:
    std::unique_ptr<HttpClient> m_inner;
    int &m_count;
};

struct Stack {
    QString token;   // what getAuthToken would give
    int unauthorized = 0;
    std::shared_ptr<HttpLoginGateway> gateway;
    SessionReauthPolicy policy;
    CountingLoaders loaders;
    AppInfoHeadersProvider provider = loaders.provider();
    AuthRetryHttpClient client;

    explicit Stack(BackOffice &office)
        : gateway(std::make_shared<HttpLoginGateway>(office.server.url(QStringLiteral("/auth/login/pdv")), token)),
          policy(gateway),
          client(std::make_unique<Counting401s>(std::make_unique<AppInfoHeadersHttpClient>(plainClient(), provider),
                                                unauthorized),
                 policy, {401}, QByteArrayLiteral("Authorization"), [this] { return token; }) {}
};

TEST(AuthRetryHttpClient, onlyStatusesOutsideTheRetrySetPassStraightThrough) {
    for (const int status : {200, 403, 500}) {
        BackOffice office;
        office.protectedStatus = status;
        Stack stack(office);
        const HttpResponse response = test::runTask(stack.client.get(office.server.url(QStringLiteral("/mesas"))));
        EXPECT_EQ(response.statusCode, status);
        EXPECT_EQ(office.logins, 0) << status;
        EXPECT_EQ(office.resources().size(), 1U) << status;
    }
}

TEST(AuthRetryHttpClient, a401LogsInOnceAndResendsWithTheNewBearerReplacingEveryCaseVariant) {
    BackOffice office;
    Stack stack(office);
    const HttpResponse response = test::runTask(stack.client.send(
        HttpRequest{"POST", office.server.url(QStringLiteral("/caixa/sangria")),
                    {{"authorization", "Bearer velho"}, {"AUTHORIZATION", "Bearer velho"}, {"Content-Type", "application/json"}},
                    QByteArrayLiteral("{\"valor\":5}")}));

    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.body, "dados");
    EXPECT_EQ(office.logins, 1);
    const auto sent = office.resources();
    ASSERT_EQ(sent.size(), 2U);
    int authorizations = 0;
    for (const auto &[name, value] : sent[1].headers) {
        if (name.compare("authorization", Qt::CaseInsensitive) == 0) ++authorizations;
    }
    EXPECT_EQ(authorizations, 1);
    EXPECT_EQ(sent[1].header("Authorization"), "Bearer novo");
    EXPECT_EQ(sent[1].body, sent[0].body);
    EXPECT_EQ(sent[1].header("App-Version"), "2.3.1");   // both sends carry the app headers
    EXPECT_EQ(sent[0].header("App-Version"), "2.3.1");
}

TEST(AuthRetryHttpClient, aFailedReloginFailsTheRequestWithTheReloginsErrorWithoutResending) {
    BackOffice office;
    office.loginStatus = 401;
    Stack stack(office);
    try {
        (void)test::runTask(stack.client.get(office.server.url(QStringLiteral("/mesas"))));
        ADD_FAILURE() << "a failed re-login must fail the request";
    } catch (const ConnectionError &) {
        ADD_FAILURE() << "the back office answered: not a connection failure";
    } catch (const ApiError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Usuário ou senha inválidos."));
        EXPECT_EQ(error.status(), 401);
    }
    EXPECT_EQ(office.logins, 1);
    EXPECT_EQ(office.resources().size(), 1U);
}

TEST(AuthRetryHttpClient, aResendThatMeets401AgainIsReturnedWithoutAnotherRelogin) {
    BackOffice office;
    office.loginToken = "outro";   // the new token is still refused
    Stack stack(office);
    const HttpResponse response = test::runTask(stack.client.get(office.server.url(QStringLiteral("/mesas"))));
    EXPECT_EQ(response.statusCode, 401);
    EXPECT_EQ(office.logins, 1);
    EXPECT_EQ(office.resources().size(), 2U);
}

TEST(AuthRetryHttpClient, anEmptyNewTokenKeepsTheAuthorizationTheRequestCarried) {
    BackOffice office;
    Stack stack(office);
    int calls = 0;
    office.server.handler = [&office, &calls](const FakeHttpServer::Request &request) {
        if (request.path == QStringLiteral("/auth/login/pdv")) {
            ++office.logins;
            return FakeHttpServer::Reply{200, {}};
        }
        return FakeHttpServer::Reply{++calls == 1 ? 401 : 200, {}};
    };
    test::runTask(stack.client.get(office.server.url(QStringLiteral("/mesas")), {{"Authorization", "Bearer velho"}}));
    const auto sent = office.resources();
    ASSERT_EQ(sent.size(), 2U);
    EXPECT_EQ(sent[1].header("Authorization"), "Bearer velho");
}

TEST(AuthRetryHttpClient, aRequestWithoutAuthorizationGetsTheBearerOnlyOnTheResend) {
    BackOffice office;
    Stack stack(office);
    test::runTask(stack.client.get(office.server.url(QStringLiteral("/mesas"))));
    const auto sent = office.resources();
    ASSERT_EQ(sent.size(), 2U);
    EXPECT_FALSE(sent[0].hasHeader("Authorization"));
    EXPECT_EQ(sent[1].header("Authorization"), "Bearer novo");
}

TEST(AuthRetryHttpClient, aMultipartBodyIsResentByteForByteWithItsBoundary) {
    BackOffice office;
    Stack stack(office);
    const QByteArray type = "multipart/form-data; boundary=pdv-b0undary";
    const QByteArray body = QByteArrayLiteral(
        "--pdv-b0undary\r\nContent-Disposition: form-data; name=\"arquivo\"; filename=\"a.png\"\r\n"
        "Content-Type: image/png\r\n\r\n\x89PNG\x00\x01\r\n--pdv-b0undary--\r\n");
    test::runTask(stack.client.send(HttpRequest{"POST", office.server.url(QStringLiteral("/upload")),
                                                {{"Content-Type", type}}, body}));
    const auto sent = office.resources();
    ASSERT_EQ(sent.size(), 2U);
    EXPECT_EQ(sent[1].body, body);
    EXPECT_EQ(sent[1].header("content-type"), type);
}

TEST(AuthRetryHttpClient, threeConcurrent401sShareOneLoginAndEachIsResentWithTheNewToken) {
    BackOffice office;
    Stack stack(office);
    QPromise<void> gate;
    gate.start();
    stack.gateway->gate = gate.future();

    std::vector<int> statuses;
    auto fetch = [](AuthRetryHttpClient &client, QUrl url, std::vector<int> &out) -> QCoro::Task<> {
        const HttpResponse response = co_await client.get(std::move(url));
        out.push_back(response.statusCode);
    };
    auto a = fetch(stack.client, office.server.url(QStringLiteral("/a")), statuses);
    auto b = fetch(stack.client, office.server.url(QStringLiteral("/b")), statuses);
    auto c = fetch(stack.client, office.server.url(QStringLiteral("/c")), statuses);
    // The login is held until all three have met their 401, so all three wait on the same re-login.
    ASSERT_TRUE(test::waitUntil([&] { return stack.unauthorized == 3; }));
    EXPECT_EQ(office.logins, 0);
    gate.finish();
    ASSERT_TRUE(test::waitUntil([&] { return statuses.size() == 3; }));

    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200}));
    EXPECT_EQ(office.logins, 1);
    const auto sent = office.resources();
    ASSERT_EQ(sent.size(), 6U);
    for (std::size_t i = 3; i < 6; ++i) EXPECT_EQ(sent[i].header("Authorization"), "Bearer novo");
}

TEST(AuthRetryHttpClient, callsBuiltWithATokenSinceReplacedGoWithTheCurrentOneAndCostNoSecondLogin) {
    // A handler made before the session was revoked keeps the token of then in its requests; after the
    // first of its calls has logged in again, the others must not each meet 401 and log in once more.
    BackOffice office;
    Stack stack(office);
    stack.token = QStringLiteral("velho");
    for (int i = 0; i < 4; ++i) {
        const HttpResponse response = test::runTask(
            stack.client.get(office.server.url(QStringLiteral("/mesas/%1").arg(i)), {{"Authorization", "Bearer velho"}}));
        EXPECT_EQ(response.statusCode, 200) << i;
    }
    EXPECT_EQ(office.logins, 1);
    EXPECT_EQ(stack.unauthorized, 1);
    EXPECT_EQ(office.resources().size(), 5U);
    const auto sent = office.resources();
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer velho");
    for (std::size_t i = 1; i < sent.size(); ++i) EXPECT_EQ(sent[i].header("Authorization"), "Bearer novo") << i;
}

// An inner client whose answers the test gives one at a time, in any order: the back office of four calls
// in flight whose 401s come back before and after a re-login has ended.
class HeldAnswers final : public HttpClient {
public:
    std::vector<HttpRequest> requests;
    std::vector<std::shared_ptr<QPromise<HttpResponse>>> answers;

    QCoro::Task<HttpResponse> send(HttpRequest request) override {
        auto promise = std::make_shared<QPromise<HttpResponse>>();
        promise->start();
        requests.push_back(std::move(request));
        answers.push_back(promise);
        const QFuture<HttpResponse> answer = promise->future();
        co_return co_await answer;
    }
    void close() override {}

    void answer(std::size_t index, int status) {
        answers.at(index)->addResult(HttpResponse{status, {}, {}});
        answers.at(index)->finish();
    }
    [[nodiscard]] QByteArray bearerOf(std::size_t index) const { return requests.at(index).headers.value("Authorization"); }
};

class CountingLogin final : public SessionLoginGateway {
public:
    explicit CountingLogin(QString &token) : m_token(token) {}
    int logins = 0;
    SessionLoginOutcome outcome{true, {}, false};
    QFuture<void> gate = QtFuture::makeReadyFuture();

    QCoro::Task<SessionLoginOutcome> safeLogin() override {
        ++logins;
        const QFuture<void> open = gate;
        co_await open;
        if (outcome.success) m_token = QStringLiteral("novo-%1").arg(logins);
        co_return outcome;
    }

private:
    QString &m_token;
};

struct HeldStack {
    QString token = QStringLiteral("revogado");
    std::shared_ptr<CountingLogin> login = std::make_shared<CountingLogin>(token);
    SessionReauthPolicy policy{login};
    HeldAnswers *office = nullptr;
    std::unique_ptr<AuthRetryHttpClient> client;
    std::vector<std::optional<int>> statuses = std::vector<std::optional<int>>(4);
    std::vector<QString> errors = std::vector<QString>(4);
    std::vector<bool> unreachable = std::vector<bool>(4);

    HeldStack() {
        auto held = std::make_unique<HeldAnswers>();
        office = held.get();
        client = std::make_unique<AuthRetryHttpClient>(std::move(held), policy, QSet<int>{401},
                                                       QByteArrayLiteral("Authorization"), [this] { return token; });
    }
    static QCoro::Task<> call(HeldStack *stack, std::size_t index) {
        HttpHeaders headers;
        headers.add(QByteArrayLiteral("Authorization"), "Bearer " + stack->token.toUtf8());
        const QUrl url(QStringLiteral("http://127.0.0.1:9/mesas/%1").arg(index));
        try {
            QCoro::Task<HttpResponse> sending = stack->client->get(url, std::move(headers));
            const HttpResponse response = co_await std::move(sending);
            stack->statuses[index] = response.statusCode;
        } catch (const ConnectionError &error) {
            stack->errors[index] = error.message();
            stack->unreachable[index] = true;
        } catch (const PdvError &error) {
            stack->errors[index] = error.message();
        }
    }
};

TEST(AuthRetryHttpClient, fourCallsInFlightUnderARevokedSessionMakeOneLoginWhenever401sArrive) {
    HeldStack stack;
    std::vector<QCoro::Task<>> calls;
    for (std::size_t i = 0; i < 4; ++i) calls.push_back(HeldStack::call(&stack, i));
    ASSERT_EQ(stack.office->requests.size(), 4U);

    QPromise<void> gate;
    gate.start();
    stack.login->gate = gate.future();
    stack.office->answer(0, 401);   // starts the re-login
    ASSERT_TRUE(test::waitUntil([&] { return stack.login->logins == 1; }));
    stack.office->answer(1, 401);   // meets it running
    test::drainEvents();
    gate.finish();                  // ends it: the two resends go out with the new token
    ASSERT_TRUE(test::waitUntil([&] { return stack.office->requests.size() == 6; }));
    stack.office->answer(2, 401);   // sent with the revoked token, answered after the re-login ended
    stack.office->answer(3, 401);
    ASSERT_TRUE(test::waitUntil([&] { return stack.office->requests.size() == 8; }));
    for (std::size_t i = 4; i < 8; ++i) stack.office->answer(i, 200);
    ASSERT_TRUE(test::waitUntil([&] { return std::all_of(stack.statuses.begin(), stack.statuses.end(),
                                                         [](const auto &s) { return s.has_value(); }); }));

    EXPECT_EQ(stack.login->logins, 1);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(stack.statuses[i], 200) << i;
    for (std::size_t i = 4; i < 8; ++i) EXPECT_EQ(stack.office->bearerOf(i), "Bearer novo-1") << i;

    // A later 401, to a call sent under the renewed session, is a new revocation: one new login.
    stack.statuses[0].reset();
    auto later = HeldStack::call(&stack, 0);
    stack.office->answer(8, 401);
    ASSERT_TRUE(test::waitUntil([&] { return stack.office->requests.size() == 10; }));
    stack.office->answer(9, 200);
    // The answer reaches the call through the event loop: it must land before the stack goes.
    ASSERT_TRUE(test::waitUntil([&] { return stack.statuses[0].has_value(); }));
    EXPECT_EQ(stack.statuses[0], 200);
    EXPECT_EQ(stack.login->logins, 2);
    EXPECT_EQ(stack.office->bearerOf(9), "Bearer novo-2");
}

TEST(AuthRetryHttpClient, aFailedReloginFailsEveryCallSentBeforeItEndedWithItsErrorAndNoSecondLogin) {
    for (const bool unreachable : {false, true}) {
        HeldStack stack;
        stack.login->outcome = SessionLoginOutcome{false, QStringLiteral("Usuário ou senha inválidos."), unreachable};
        std::vector<QCoro::Task<>> calls;
        for (std::size_t i = 0; i < 4; ++i) calls.push_back(HeldStack::call(&stack, i));
        stack.office->answer(0, 401);
        ASSERT_TRUE(test::waitUntil([&] { return !stack.errors[0].isEmpty(); }));
        for (std::size_t i = 1; i < 4; ++i) stack.office->answer(i, 401);
        ASSERT_TRUE(test::waitUntil([&] { return !stack.errors[3].isEmpty(); }));

        EXPECT_EQ(stack.login->logins, 1) << unreachable;
        EXPECT_EQ(stack.office->requests.size(), 4U) << unreachable;   // nothing resent
        for (const QString &error : stack.errors) EXPECT_EQ(error, QStringLiteral("Usuário ou senha inválidos."));

        // A connection failure stays one, so that a job waits for the network rather than failing.
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(stack.unreachable[i], unreachable) << i;

        // A call sent after the failed re-login ended meets its own 401 with a new one.
        auto later = HeldStack::call(&stack, 0);
        stack.office->answer(4, 401);
        ASSERT_TRUE(test::waitUntil([&] { return stack.login->logins == 2; }));
    }
}

TEST(AuthenticatedHttpClient, theGatewaysStackUsesTheProcessWideProviderPolicyAndSessionToken) {
    class Session final : public PersistedAppState {
    public:
        QString token = QStringLiteral("velho");
        QString authToken() const override { return token; }
        QString empresaId() const override { return {}; }
        QString physicalIdentifier() const override { return {}; }
        void setPhysicalIdentifier(const QString &) override {}
    } session;
    BackOffice office;
    auto gateway = std::make_shared<HttpLoginGateway>(office.server.url(QStringLiteral("/auth/login/pdv")), session.token);
    installPersistedAppState(&session);
    SessionReauthPolicy::installShared(std::make_shared<SessionReauthPolicy>(gateway));
    CountingLoaders loaders;
    AppInfoHeadersProvider::installShared(std::make_shared<AppInfoHeadersProvider>(loaders.provider()));

    const std::unique_ptr<HttpClient> client = makeAuthenticatedHttpClient(plainClient());
    const HttpResponse response = test::runTask(
        client->get(office.server.url(QStringLiteral("/caixa")), {{"Authorization", "Bearer " + session.token.toUtf8()}}));

    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(office.logins, 1);
    const auto sent = office.resources();
    ASSERT_EQ(sent.size(), 2U);
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer velho");
    EXPECT_EQ(sent[1].header("Authorization"), "Bearer novo");
    EXPECT_EQ(sent[1].header("Device-Model"), "CAIXA-01");
    installPersistedAppState(nullptr);
    SessionReauthPolicy::installShared(nullptr);
    AppInfoHeadersProvider::installShared(nullptr);
}

TEST(AuthenticatedHttpClient, cannotBeBuiltBeforeTheProcessWideServicesAreInstalled) {
    EXPECT_THROW((void)makeAuthenticatedHttpClient(plainClient()), StateError);
}

} // namespace
} // namespace pdv
