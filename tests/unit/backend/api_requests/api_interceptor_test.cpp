/*
 * Runs the interceptor chain end to end: calls are built as options, passed through interceptors
 * by makeApiCall, sent to local fake HTTP servers, and checked by status, by body and by the
 * requests the server recorded. The first tests fix the order of the chain and what a failure in
 * it does; the next ones call onRequest directly, with no network, for the app info headers and
 * the body cleaning. The rest join a fake back office, a fake login gateway and a
 * three-interceptor chain to pin down when a 401 leads to a login, a resend or neither. Waits on
 * counters put concurrent calls in a known order.
 */
#include "api_test_support.h"
#include "backend/api_requests/api_interceptor.h"
#include "backend/api_requests/app_info_headers_interceptor.h"
#include "backend/api_requests/auth_retry_interceptor.h"
#include "backend/api_requests/remove_nullish_body_fields.h"
#include "fakes/deferred_http_server.h"
#include "shared/errors/errors.h"
#include "support/run_task.h"

#include <QPromise>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::FakeHttpServer;

// Writes its name into a shared journal at each step and marks the request with a header.
class Journaling final : public FFApiInterceptor {
public:
    // The journal is held by reference and shared by the whole chain, so the list must outlive
    // every interceptor built on it.
    Journaling(QString name, QStringList &journal, bool failOnRequest = false)
        : m_name(std::move(name)), m_journal(journal), m_fail(failOnRequest) {}

    QCoro::Task<ApiCallOptions> onRequest(ApiCallOptions options) override {
        // The entry is written before the possible throw, so an interceptor that fails still shows
        // in the journal. It also records the header as it arrived, which tells which interceptors
        // ran earlier: the third of A, B, C writes "req:C vê AB".
        m_journal.append(QStringLiteral("req:") + m_name + QStringLiteral(" vê ") +
                         QString::fromUtf8(options.headers.value("X-Ordem")));
        // Inside a coroutine the exception is stored in the task and surfaces where the chain
        // awaits it, not at the call itself.
        if (m_fail) throw std::runtime_error("falhou");
        options.headers.set("X-Ordem", options.headers.value("X-Ordem") + m_name.toUtf8());
        co_return options;
    }
    QCoro::Task<ApiCallResponse> onResponse(ApiCallResponse response, ApiCallOptions, RetryOperation) override {
        m_journal.append(QStringLiteral("resp:") + m_name);
        co_return response;
    }

private:
    QString m_name;
    QStringList &m_journal;
    bool m_fail;
};

// Builds a JSON POST to the server's "/r". With the default headers it carries no Authorization,
// which BackOffice refuses.
ApiCallOptions postTo(const FakeHttpServer &server, QString body = QStringLiteral(R"({"nome":"Ana"})"),
                      HttpHeaders headers = {}) {
    return ApiCallOptions(QStringLiteral("Teste"), ApiCallType::Post, server.url(QStringLiteral("/r")).toString(),
                          std::move(headers), BodyType::Json, std::move(body));
}

TEST(FFApiInterceptor, requestsRunInListOrderAndResponsesInReverse) {
    FakeHttpServer server;
    test::ManagerFixture f;
    QStringList journal;
    const ApiInterceptors chain = {std::make_shared<Journaling>(QStringLiteral("A"), journal),
                                   std::make_shared<Journaling>(QStringLiteral("B"), journal),
                                   std::make_shared<Journaling>(QStringLiteral("C"), journal)};
    const ApiCallResponse response = test::runTask(FFApiInterceptor::makeApiCall(postTo(server), chain, f.manager));

    EXPECT_EQ(response.statusCode(), 200);
    EXPECT_EQ(journal, (QStringList{QStringLiteral("req:A vê "), QStringLiteral("req:B vê A"),
                                    QStringLiteral("req:C vê AB"), QStringLiteral("resp:C"), QStringLiteral("resp:B"),
                                    QStringLiteral("resp:A")}));
    ASSERT_EQ(server.requests.size(), 1U);
    // The header that reached the server holds all three names, so each interceptor received the
    // options returned by the one before it, not the caller's.
    EXPECT_EQ(server.requests.front().header("X-Ordem"), "ABC");
}

// B throws in onRequest, so C never sees the request and nothing is sent. No "resp:" entry appears
// either: even A, whose onRequest had succeeded, gets no onResponse. The caller receives an
// ordinary response, not an exception.
TEST(FFApiInterceptor, aFailingOnRequestEndsWith400AndAnEmptyTextAndSendsNothing) {
    FakeHttpServer server;
    test::ManagerFixture f;
    QStringList journal;
    const ApiInterceptors chain = {std::make_shared<Journaling>(QStringLiteral("A"), journal),
                                   std::make_shared<Journaling>(QStringLiteral("B"), journal, true),
                                   std::make_shared<Journaling>(QStringLiteral("C"), journal)};
    const ApiCallResponse response = test::runTask(FFApiInterceptor::makeApiCall(postTo(server), chain, f.manager));

    EXPECT_EQ(response.statusCode(), 400);
    ASSERT_NE(response.jsonBody(), nullptr);
    // The body is a JSON string of length zero, not null and not an object, so code that looks up
    // a key in it must check the type first.
    EXPECT_EQ(*response.jsonBody(), Json(""));
    EXPECT_TRUE(server.requests.empty());
    EXPECT_EQ(journal, (QStringList{QStringLiteral("req:A vê "), QStringLiteral("req:B vê A")}));
}

TEST(AppInfoHeadersInterceptor, addsTheFourHeadersUnlessPresentInAnyCase) {
    AppInfoHeadersProvider provider = test::makeFixedProvider();
    AppInfoHeadersInterceptor interceptor([&provider]() -> AppInfoHeadersProvider & { return provider; });
    ApiCallOptions options(QStringLiteral("Teste"), ApiCallType::Get, QStringLiteral("http://127.0.0.1:1/x"),
                           {{"device-model", "MEU"}});
    const ApiCallOptions out = test::runTask(interceptor.onRequest(options));
    // The caller's lower-case "device-model" counts as already present, so it keeps its value, its
    // spelling and its first place. The other three are appended after it in this fixed order;
    // entries() is compared as a list, so a change of order fails too.
    EXPECT_EQ(out.headers.entries(),
              (std::vector<HttpHeaders::Entry>{{"device-model", "MEU"}, {"App-Version", "2.3.1"},
                                               {"App-Build", "41"}, {"Platform", "Windows"}}));
}

TEST(AppInfoHeadersInterceptor, aProviderThatFailsOrIsMissingLeavesTheCallUnchanged) {
    // With no co_return in its body this lambda is a plain function, so it throws as soon as it is
    // called, before any task exists. The interceptor has to cope with that as well as with a
    // source that cannot give a provider at all, the second case below.
    const auto failingApp = []() -> QCoro::Task<AppInfo> { throw std::runtime_error("pacote ilegível"); };
    AppInfoHeadersProvider failing(failingApp, &test::fixedDeviceInfo);
    const std::vector<AppInfoHeadersInterceptor::ProviderSource> sources = {
        [&failing]() -> AppInfoHeadersProvider & { return failing; },
        []() -> AppInfoHeadersProvider & { throw StateError(QStringLiteral("não instalado")); },
    };
    for (const auto &source : sources) {
        AppInfoHeadersInterceptor interceptor(source);
        const ApiCallOptions options(QStringLiteral("Teste"), ApiCallType::Get, QStringLiteral("http://127.0.0.1:1/x"),
                                     {{"Authorization", "Bearer T"}});
        const ApiCallOptions out = test::runTask(interceptor.onRequest(options));
        EXPECT_EQ(out, options);
    }
}

TEST(RemoveNullishBodyFields, cleansOnlyJsonObjectBodies) {
    struct Case {
        std::optional<QString> body;
        std::optional<QString> expected;
    };
    // Null, "" and the text "null" are dropped from objects at any depth, and a container left
    // empty goes with them: "c":{"d":"null"} becomes {} and then disappears, as does "e":[null].
    // False and 0 are values and stay. The root object is the exception, ending as "{}" when
    // nothing is left. 10.0 must not turn into 10, though the spaces around it go. A root list,
    // text that is not JSON, an empty body and an absent one come back exactly as given, spaces
    // included.
    const std::vector<Case> cases = {
        {QStringLiteral(R"({"a":null,"b":"","c":{"d":"null"},"e":[null],"f":false,"g":0})"),
         QStringLiteral(R"({"f":false,"g":0})")},
        {QStringLiteral(R"({"x":{"y":1,"z":null,"k":{"q":""}},"w":"v","n":"null"})"),
         QStringLiteral(R"({"x":{"y":1},"w":"v"})")},
        // A list loses its nulls only; its elements are kept as they are.
        {QStringLiteral(R"({"l":[null,{"a":null},"",[]],"m":[]})"), QStringLiteral(R"({"l":[{"a":null},"",[]]})")},
        {QStringLiteral(R"({ "nome" : "Ana" , "valor" : 10.0 })"), QStringLiteral(R"({"nome":"Ana","valor":10.0})")},
        {QStringLiteral(R"({"a":null})"), QStringLiteral("{}")},
        {QStringLiteral(R"([null, {"a": null}])"), QStringLiteral(R"([null, {"a": null}])")},
        {QStringLiteral("nome=Ana&x="), QStringLiteral("nome=Ana&x=")},
        {QStringLiteral(""), QStringLiteral("")},
        {std::nullopt, std::nullopt},
    };
    RemoveNullishBodyFields interceptor;
    for (const Case &c : cases) {
        ApiCallOptions options(QStringLiteral("Teste"), ApiCallType::Post, QStringLiteral("http://127.0.0.1:1/x"), {},
                               BodyType::Json, c.body);
        const ApiCallOptions out = test::runTask(interceptor.onRequest(options));
        // Comparing optionals keeps an absent body distinct from an empty one; the substitute text
        // only labels a failure.
        EXPECT_EQ(out.body, c.expected) << c.body.value_or(QStringLiteral("<none>")).toStdString();
    }
}

// A back office whose resources answer 401 unless the bearer is the current valid one.
struct BackOffice {
    FakeHttpServer server;
    QByteArray validToken = "novo";
    int refusedStatus = 401;

    BackOffice() {
        // The handler captures this and reads validToken and refusedStatus at each request, so a
        // test may change them after construction, but the object must stay where it was built.
        server.handler = [this](const FakeHttpServer::Request &request) {
            if (request.header("authorization") == "Bearer " + validToken) {
                return FakeHttpServer::Reply{200, R"({"ok":true})"};
            }
            return FakeHttpServer::Reply{refusedStatus, R"({"message":"Não autorizado"})"};
        };
    }
};

// A session with an expired token, plus the chain that renews it. Members are initialised in
// declaration order: the gateway is built from token and the policy from the gateway, so these
// must keep their order. The interceptors' lambdas capture this, so a stack must not be copied or
// moved.
struct RetryStack {
    QString token = QStringLiteral("velho");   // what getAuthToken would give
    std::shared_ptr<test::FakeLoginGateway> gateway = std::make_shared<test::FakeLoginGateway>(token);
    SessionReauthPolicy policy{gateway};
    AppInfoHeadersProvider provider = test::makeFixedProvider();
    // Counts how often the auth interceptor fetches the policy, not how many logins happen: two
    // calls sharing one login bring it to 4.
    int renewalsAsked = 0;
    test::ManagerFixture f;
    ApiInterceptors interceptors = {
        std::make_shared<AppInfoHeadersInterceptor>([this]() -> AppInfoHeadersProvider & { return provider; }),
        std::make_shared<AuthRetryInterceptor>(
            [this]() -> SessionReauthPolicy & {
                ++renewalsAsked;
                return policy;
            },
            QSet<int>{401},
                                               QByteArrayLiteral("Authorization"), [this] { return token; }),
        std::make_shared<RemoveNullishBodyFields>()};

    // Not a coroutine itself: it builds the options at once and hands back makeApiCall's task,
    // which works with this stack's interceptors and manager, so the stack must outlive the task.
    // The empty "email" is there to show in the sent body whether the cleaning ran.
    QCoro::Task<ApiCallResponse> post(const BackOffice &office, QByteArray bearer) {
        return FFApiInterceptor::makeApiCall(
            postTo(office.server, QStringLiteral(R"({"nome":"Ana","email":""})"), {{"authorization", "Bearer " + bearer}}),
            interceptors, f.manager);
    }
};

TEST(AuthRetryInterceptor, a401RenewsTheSessionAndResendsOnceWithTheNewBearer) {
    BackOffice office;
    RetryStack stack;
    const ApiCallResponse response = test::runTask(stack.post(office, "velho"));

    EXPECT_EQ(response.statusCode(), 200);
    EXPECT_EQ(stack.gateway->logins, 1);
    const auto &sent = office.server.requests;
    ASSERT_EQ(sent.size(), 2U);
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer velho");
    EXPECT_EQ(sent[1].header("Authorization"), "Bearer novo");
    // The caller wrote "authorization" and the interceptor is set up with "Authorization". Looking
    // up the header would not reveal a second entry with another spelling, so the entries are
    // counted: the new bearer must replace the old one, not join it.
    int authorizations = 0;
    for (const auto &[name, value] : sent[1].headers) {
        if (name.compare("authorization", Qt::CaseInsensitive) == 0) ++authorizations;
    }
    EXPECT_EQ(authorizations, 1);
    // The resend runs the whole chain again from the call as it started.
    EXPECT_EQ(sent[1].body, R"({"nome":"Ana"})");
    EXPECT_EQ(sent[1].body, sent[0].body);
    EXPECT_EQ(sent[1].header("App-Build"), "41");
}

TEST(AuthRetryInterceptor, aSecond401IsReturnedWithoutAnotherRenewal) {
    BackOffice office;
    RetryStack stack;
    stack.gateway->nextToken = QStringLiteral("outro");   // renewed, but still refused
    const ApiCallResponse response = test::runTask(stack.post(office, "velho"));
    EXPECT_EQ(response.statusCode(), 401);
    // One login and two requests: the first send and its single resend. The 401 to the resend goes
    // back to the caller, which keeps a token the server refuses from causing an endless loop.
    EXPECT_EQ(stack.gateway->logins, 1);
    EXPECT_EQ(office.server.requests.size(), 2U);
}

TEST(AuthRetryInterceptor, aFailedRenewalFailsTheCallWithTheRenewalsMessageWithoutResending) {
    BackOffice office;
    RetryStack stack;
    stack.gateway->succeeds = false;
    const ApiCallResponse response = test::runTask(stack.post(office, "velho"));
    EXPECT_EQ(response.statusCode(), 401);
    ASSERT_NE(response.jsonBody(), nullptr);
    // The calls read "message" for the operator: the re-login's own error, not the server's refusal.
    EXPECT_EQ(response.jsonBody()->at("message").get<QString>(), QStringLiteral("Usuário ou senha inválidos."));
    EXPECT_EQ(stack.gateway->logins, 1);
    EXPECT_EQ(office.server.requests.size(), 1U);
}

TEST(AuthRetryInterceptor, callsWhose401sArriveAfterTheRenewalEndedTakeItsOutcomeWithoutAnotherLogin) {
    for (const bool succeeds : {true, false}) {
        test::DeferredHttpServer office;
        RetryStack stack;
        stack.gateway->succeeds = succeeds;
        std::vector<int> statuses;
        // The lambda captures nothing and takes what it needs as parameters, because a coroutine's
        // frame keeps its parameters but not the lambda's captures. The stack and the list are
        // references and must outlive the task.
        auto run = [](RetryStack &s, QUrl url, std::vector<int> &out) -> QCoro::Task<> {
            HttpHeaders headers;
            headers.add(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer velho"));
            ApiCallOptions options(QStringLiteral("Get Mesas"), ApiCallType::Get, url.toString(), std::move(headers));
            QCoro::Task<ApiCallResponse> calling = FFApiInterceptor::makeApiCall(options, s.interceptors, s.f.manager);
            const ApiCallResponse response = co_await std::move(calling);
            out.push_back(response.statusCode());
        };
        auto a = run(stack, office.url(QStringLiteral("/a")), statuses);
        auto b = run(stack, office.url(QStringLiteral("/b")), statuses);
        // Both requests must be out with the old token before either is answered; otherwise the
        // second call could leave after the renewal and never meet a 401.
        ASSERT_TRUE(test::waitUntil([&] { return office.requests.size() == 2; }));
        office.answer(0, 401, R"({"message":"Não autorizado"})");
        ASSERT_TRUE(test::waitUntil([&] { return stack.gateway->logins == 1; }));
        // The sign that the renewal has ended differs: on success the first call's resend arrives
        // as request 3, while on failure there is no resend and the first call finishes with its
        // 401.
        if (succeeds) {
            ASSERT_TRUE(test::waitUntil([&] { return office.requests.size() == 3; }));
        } else {
            ASSERT_TRUE(test::waitUntil([&] { return statuses.size() == 1; }));
        }
        office.answer(1, 401, R"({"message":"Não autorizado"})");   // after the renewal ended
        if (succeeds) {
            // The late 401 leads straight to a resend. Indexes 0 and 1 are the first sends, 2 and
            // 3 the resends.
            ASSERT_TRUE(test::waitUntil([&] { return office.requests.size() == 4; }));
            office.answer(2, 200, "{}");
            office.answer(3, 200, "{}");
        }
        ASSERT_TRUE(test::waitUntil([&] { return statuses.size() == 2; }));
        EXPECT_EQ(stack.gateway->logins, 1) << succeeds;
        // Both calls end with the same status, so the order in which they finish does not matter.
        EXPECT_EQ(statuses, (std::vector<int>{succeeds ? 200 : 401, succeeds ? 200 : 401})) << succeeds;
    }
}

TEST(AuthRetryInterceptor, callsBuiltWithATokenSinceReplacedGoWithTheCurrentOne) {
    // A screen reads the token once and makes several calls with it: after the first has renewed the
    // session, the next ones carry the new token instead of meeting 401 and renewing again.
    BackOffice office;
    RetryStack stack;
    for (int i = 0; i < 3; ++i) {
        const ApiCallResponse response = test::runTask(stack.post(office, "velho"));
        EXPECT_EQ(response.statusCode(), 200) << i;
    }
    EXPECT_EQ(stack.gateway->logins, 1);
    const auto &sent = office.server.requests;
    // The first call takes two requests, the refused one and its resend; the second and third take
    // one each, since their "velho" is replaced before they leave: 2 + 1 + 1 = 4.
    ASSERT_EQ(sent.size(), 4U);
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer velho");
    for (std::size_t i = 1; i < sent.size(); ++i) EXPECT_EQ(sent[i].header("Authorization"), "Bearer novo") << i;
}

TEST(AuthRetryInterceptor, otherStatusesPassWithoutRenewal) {
    for (const int status : {403, 500}) {
        BackOffice office;
        // Set after construction, which works because the handler reads it at each request. The
        // chain renews only for the statuses in its set, here 401 alone, so the refusal comes back
        // after one request.
        office.refusedStatus = status;
        RetryStack stack;
        const ApiCallResponse response = test::runTask(stack.post(office, "velho"));
        EXPECT_EQ(response.statusCode(), status);
        EXPECT_EQ(stack.gateway->logins, 0);
        EXPECT_EQ(office.server.requests.size(), 1U);
    }
}

TEST(AuthRetryInterceptor, aRenewalThatThrowsReachesTheCaller) {
    BackOffice office;
    test::ManagerFixture f;
    const ApiInterceptors chain = {std::make_shared<AuthRetryInterceptor>(
        []() -> SessionReauthPolicy & { throw StateError(QStringLiteral("SessionReauthPolicy não foi inicializado.")); },
        QSet<int>{401}, QByteArrayLiteral("Authorization"), [] { return QStringLiteral("novo"); })};
    // Unlike a throw in onRequest, which becomes a 400 response, an exception raised while
    // handling the 401 leaves makeApiCall as it is. The single request shows that it came after
    // the send and that nothing was resent.
    EXPECT_THROW(test::runTask(FFApiInterceptor::makeApiCall(postTo(office.server), chain, f.manager)), StateError);
    EXPECT_EQ(office.server.requests.size(), 1U);
}

TEST(AuthRetryInterceptor, concurrent401sShareOneRenewalAndEachIsResentOnceWithItsOwnFirstHeaders) {
    BackOffice office;
    RetryStack stack;
    QPromise<void> gate;
    gate.start();
    // Holds the login open until the test finishes the promise, so that a second call can be
    // started while the renewal is still running.
    stack.gateway->gate = gate.future();

    std::vector<int> statuses;
    auto run = [](RetryStack &s, const BackOffice &o, QByteArray bearer, std::vector<int> &out) -> QCoro::Task<> {
        const ApiCallResponse response = co_await s.post(o, std::move(bearer));
        out.push_back(response.statusCode());
    };
    auto first = run(stack, office, "velho-a", statuses);
    // The gateway counts a login when it begins, so this is reached with the gate still closed.
    ASSERT_TRUE(test::waitUntil([&] { return stack.gateway->logins == 1; }));
    // A call started while the renewal runs goes out with the session's token of that moment, which the
    // renewal has not replaced yet, whatever token its caller read.
    auto second = run(stack, office, "velho-b", statuses);
    // Each call reads the policy as it leaves and again at its 401.
    ASSERT_TRUE(test::waitUntil([&] { return stack.renewalsAsked == 4; }));
    // The first call accounts for two of the four policy reads and the second for the other two,
    // so both have met their 401 by now. Opening the gate sooner could let the second 401 arrive
    // after the renewal, which is a different case.
    gate.finish();
    ASSERT_TRUE(test::waitUntil([&] { return statuses.size() == 2; }));

    EXPECT_EQ(statuses, (std::vector<int>{200, 200}));
    EXPECT_EQ(stack.gateway->logins, 1);
    const auto &sent = office.server.requests;
    // Two first sends and two resends. The callers passed "velho-a" and "velho-b", yet neither
    // reaches the server: the session's own "velho" takes their place on leaving, and "novo" on
    // the resend.
    ASSERT_EQ(sent.size(), 4U);
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer velho");
    EXPECT_EQ(sent[1].header("Authorization"), "Bearer velho");
    EXPECT_EQ(sent[2].header("Authorization"), "Bearer novo");
    EXPECT_EQ(sent[3].header("Authorization"), "Bearer novo");
}

} // namespace
} // namespace pdv
