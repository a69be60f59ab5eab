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

TEST(AuthRetryHttpClient, aFailedReloginReturnsTheFirst401WithoutResending) {
    BackOffice office;
    office.loginStatus = 401;
    Stack stack(office);
    const HttpResponse response = test::runTask(stack.client.get(office.server.url(QStringLiteral("/mesas"))));
    EXPECT_EQ(response.statusCode, 401);
    EXPECT_EQ(response.body, "negado");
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
