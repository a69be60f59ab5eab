/*
 * Checks how an API call turns from an options object into an HTTP request and how the answer
 * turns into a response. The first tests call makeApiHttpRequest or compare ApiCallOptions
 * directly, with no server involved. The later ones run an ApiManager against a FakeHttpServer and
 * look at both ends: the request the server recorded and the ApiCallResponse the caller received.
 * Each of these uses a ManagerFixture, whose time-out runs on virtual time, so a test can step up
 * to the limit without waiting for it. A call that gets no usable answer is expected to come back
 * as status -1 instead of throwing.
 */
#include "api_test_support.h"
#include "support/run_task.h"

#include <QTcpServer>
#include <gtest/gtest.h>

#include <memory>

namespace pdv {
namespace {

// The content goes behind a shared pointer to const bytes, so whoever holds the file can read the
// content but not alter it.
FFUploadedFile uploaded(const QString &name, const QByteArray &bytes) {
    FFUploadedFile file;
    file.name = name;
    file.bytes = std::make_shared<const QByteArray>(bytes);
    return file;
}

using test::FakeHttpServer;

// Parameters go in through setParams because this constructor call doesn't take them. With the
// defaults left alone, the options carry no body type, no body and no headers; an absent body is a
// case of its own, different from one that is given.
ApiCallOptions optionsOf(ApiCallType type, QString url, Json params, std::optional<BodyType> bodyType = {},
                         std::optional<QString> body = {}, HttpHeaders headers = {}) {
    ApiCallOptions options(QStringLiteral("Teste"), type, std::move(url), std::move(headers), bodyType, std::move(body));
    options.setParams(params);
    return options;
}

TEST(MakeApiHttpRequest, schemeAndQueryOfUrlRequests) {
    struct Case {
        ApiCallType type;
        QString url;
        Json params;
        QByteArray expected;
    };
    const std::vector<Case> cases = {
        {ApiCallType::Get, QStringLiteral("127.0.0.1:9/x"), Json::object(), "https://127.0.0.1:9/x"},
        {ApiCallType::Get, QStringLiteral("http://127.0.0.1:9/x"), Json::object(), "http://127.0.0.1:9/x"},
        {ApiCallType::Get, QStringLiteral("http://127.0.0.1:9/x"), Json{{"a", 1}}, "http://127.0.0.1:9/x?a=1"},
        {ApiCallType::Get, QStringLiteral("http://127.0.0.1:9/x?b=2"), Json{{"a", 1}}, "http://127.0.0.1:9/x?b=2&a=1"},
        {ApiCallType::Delete, QStringLiteral("http://127.0.0.1:9/x"), Json{{"v", 10.0}, {"ok", true}, {"n", nullptr}},
         "http://127.0.0.1:9/x?v=10.0&ok=true&n=null"},
        // Like encodeURIComponent: !*'() and -_.~ stay, everything else is percent-encoded as UTF-8.
        {ApiCallType::Get, QStringLiteral("http://127.0.0.1:9/x"), Json{{"q x", "a b&c/=é!*'()~"}},
         "http://127.0.0.1:9/x?q%20x=a%20b%26c%2F%3D%C3%A9!*'()~"},
        // A body request never carries its parameters in the address.
        {ApiCallType::Post, QStringLiteral("http://127.0.0.1:9/x"), Json{{"a", 1}}, "http://127.0.0.1:9/x"},
    };
    for (const Case &c : cases) {
        const HttpRequest request = makeApiHttpRequest(optionsOf(c.type, c.url, c.params));
        // The encoded bytes are compared because a decoded address could hide a difference such as
        // %20 against a plain space.
        EXPECT_EQ(request.url.toEncoded(), c.expected) << c.url.toStdString();
        EXPECT_TRUE(request.body.isEmpty());
        // None of these cases sets a body type, so even the Post must go out with neither a body
        // nor a content type.
        EXPECT_FALSE(request.headers.contains("content-type"));
    }
}

// A body given by the caller wins over the parameters. Without one, the parameters become the
// body: as JSON text for both Json and Text, as key=value pairs for a form. With no body type, a
// given body is dropped.
TEST(MakeApiHttpRequest, bodyAndContentTypeFollowTheBodyType) {
    const Json params = {{"a", 1}, {"b", "x y&z"}};
    struct Case {
        std::optional<BodyType> type;
        std::optional<QString> body;
        QByteArray expectedBody;
        QByteArray expectedType;
    };
    // In the form case "x y&z" must become x+y%26z: the space turns into a plus, and a bare &
    // would end the value of b and begin another pair named z. The "olá" case shows that text
    // leaves as UTF-8, with á as the two bytes c3 a1.
    const std::vector<Case> cases = {
        {BodyType::Json, std::nullopt, R"({"a":1,"b":"x y&z"})", "application/json"},
        {BodyType::Json, QStringLiteral(R"({"nome":"Ana"})"), R"({"nome":"Ana"})", "application/json"},
        {BodyType::Text, std::nullopt, R"({"a":1,"b":"x y&z"})", "text/plain"},
        {BodyType::Text, QStringLiteral("olá"), "ol\xc3\xa1", "text/plain"},
        {BodyType::XWwwFormUrlEncoded, std::nullopt, "a=1&b=x+y%26z", "application/x-www-form-urlencoded"},
        {std::nullopt, QStringLiteral("ignorado"), "", ""},
    };
    for (const Case &c : cases) {
        const HttpRequest request =
            makeApiHttpRequest(optionsOf(ApiCallType::Put, QStringLiteral("http://127.0.0.1:9/x"), params, c.type, c.body));
        EXPECT_EQ(request.method, "PUT");
        EXPECT_EQ(request.body, c.expectedBody) << c.expectedBody.toStdString();
        EXPECT_EQ(request.headers.value("content-type"), c.expectedType) << c.expectedBody.toStdString();
    }
}

// BodyType::Json alone would give application/json, as the cases above show. A content type
// supplied by the caller must replace it, not travel beside it.
TEST(MakeApiHttpRequest, aContentTypeGivenInAnyCaseIsKeptAlone) {
    const HttpRequest request = makeApiHttpRequest(optionsOf(ApiCallType::Post, QStringLiteral("http://127.0.0.1:9/x"),
                                                             Json::object(), BodyType::Json, QStringLiteral("{}"),
                                                             {{"content-type", "application/vnd.pdv+json"}}));
    // The entries are counted because a lookup by name could return the right value while a second
    // content type still sits in the list.
    int contentTypes = 0;
    for (const auto &[name, value] : request.headers.entries()) {
        if (HttpHeaders::sameName(name, "content-type")) ++contentTypes;
    }
    EXPECT_EQ(contentTypes, 1);
    // Reads the header in a different case from the one it was given in.
    EXPECT_EQ(request.headers.value("Content-Type"), "application/vnd.pdv+json");
}

// Options hold nested JSON, headers and files, so a shallow copy could let a change to one call
// reach another. The test changes the copy and then looks at the original.
TEST(ApiCallOptions, cloneIsDeepAndCopyWithChangesOnlyTheBody) {
    ApiCallOptions original = optionsOf(ApiCallType::Patch, QStringLiteral("http://127.0.0.1:1/x"), Json{{"lista", {1, 2}}},
                                        BodyType::Json, QStringLiteral("{}"), {{"X-A", "1"}});
    original.files.emplace_back(QStringLiteral("foto"), uploaded(QStringLiteral("a.png"), "png"));

    ApiCallOptions copy = original.clone();
    EXPECT_EQ(copy, original);
    // Pushes into a nested list, not a top-level key, since that is where a shared value would
    // show: the copy now holds three items and the original must still hold two.
    copy.params()["lista"].push_back(3);
    copy.headers.add("X-B", "2");
    EXPECT_EQ(original.params()["lista"].size(), 2U);
    EXPECT_EQ(original.headers.entries().size(), 1U);
    EXPECT_NE(copy, original);

    const ApiCallOptions withBody = original.copyWith(QStringLiteral(R"({"a":1})"));
    EXPECT_EQ(withBody.body, QStringLiteral(R"({"a":1})"));
    // The expected value is a clone with just the body replaced, so a single comparison shows that
    // copyWith carried over the URL, headers, parameters, body type and file unchanged.
    ApiCallOptions expected = original.clone();
    expected.body = QStringLiteral(R"({"a":1})");
    EXPECT_EQ(withBody, expected);
}

// Guards the comparison against a forgotten field: each change touches one field, and that alone
// must make the options unequal.
TEST(ApiCallOptions, equalityLooksAtEveryField) {
    const ApiCallOptions base = optionsOf(ApiCallType::Get, QStringLiteral("http://127.0.0.1:1/x"), Json{{"a", 1}});
    // A field added to the options is covered here only once a change for it joins the list. The
    // body change sets an empty text where the base has no body, so absent and empty must count as
    // different.
    std::vector<std::function<void(ApiCallOptions &)>> changes = {
        [](ApiCallOptions &o) { o.callName = QStringLiteral("Outro"); },
        [](ApiCallOptions &o) { o.callType = ApiCallType::Delete; },
        [](ApiCallOptions &o) { o.apiUrl = QStringLiteral("http://127.0.0.1:1/y"); },
        [](ApiCallOptions &o) { o.headers.add("X", "1"); },
        [](ApiCallOptions &o) { o.params()["a"] = 2; },
        [](ApiCallOptions &o) { o.bodyType = BodyType::Json; },
        [](ApiCallOptions &o) { o.body = QString(); },
        [](ApiCallOptions &o) { o.files.emplace_back(QStringLiteral("f"), FFUploadedFile{}); },
        [](ApiCallOptions &o) { o.isResend = true; },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Each change starts from a fresh clone. If the changes piled up, the first difference
        // would make every later check pass, whatever field it was meant to test.
        ApiCallOptions changed = base.clone();
        changes[i](changed);
        // The lambdas have no name to print, so the index tells which change went unnoticed.
        EXPECT_NE(changed, base) << i;
    }
}

// Follows one call through the whole path, there and back. The 201 shows that the status is passed
// on as received and that success is not limited to 200.
TEST(ApiManager, sendsAGetWithItsQueryAndHeadersAndDecodesTheJsonAnswer) {
    FakeHttpServer server;
    server.handler = [](const FakeHttpServer::Request &) {
        return FakeHttpServer::Reply{201, R"({"id":"c1","nome":"João"})", {{"Content-Type", "application/json"}}};
    };
    test::ManagerFixture f;
    const ApiCallResponse response = test::runTask(
        f.manager.makeApiCall(server.url(QStringLiteral("/api/itens")).toString(), QStringLiteral("Get Itens"),
                              ApiCallType::Get, {{"X-Empresa", "e1"}}, Json{{"busca", "pão de queijo"}}));

    // A fatal check, because front() on an empty list is undefined behaviour.
    ASSERT_EQ(server.requests.size(), 1U);
    const auto &sent = server.requests.front();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.path, QStringLiteral("/api/itens"));
    // The query is compared in its encoded form: ã is the two UTF-8 bytes C3 A3, and a space is
    // %20, not the plus that a form body uses.
    EXPECT_EQ(sent.query, QStringLiteral("busca=p%C3%A3o%20de%20queijo"));
    EXPECT_EQ(sent.header("X-Empresa"), "e1");
    EXPECT_EQ(response.statusCode(), 201);
    EXPECT_TRUE(response.succeeded());
    ASSERT_NE(response.jsonBody(), nullptr);
    EXPECT_EQ(response.jsonBody()->at("nome").get<QString>(), QStringLiteral("João"));
}

// Decoding depends on the declared charset, while the status is reported either way: an HTML page,
// an empty body or an unknown charset leaves jsonBody null but keeps 502, 204 or 200.
TEST(ApiManager, answersAreReadByTheirDeclaredCharset) {
    struct Case {
        QByteArray contentType;
        QByteArray body;
        int status;
        bool decodes;
    };
    // The name is written as raw bytes. In UTF-8 ã is c3 a3; in Latin-1 it is the single byte e3.
    // Read as UTF-8, e3 opens a three-byte sequence that the following "o" can't continue, so the
    // same bytes decode under the quoted ISO-8859-1 and fail without it.
    const std::vector<Case> cases = {
        {"application/json", "{\"nome\":\"Jo\xc3\xa3o\"}", 200, true},
        {"application/json; charset=utf-8", "{\"nome\":\"Jo\xc3\xa3o\"}", 200, true},
        {"application/json; charset=\"ISO-8859-1\"", "{\"nome\":\"Jo\xe3o\"}", 200, true},
        // Latin-1 bytes declared as nothing (UTF-8) can't be read.
        {"application/json", "{\"nome\":\"Jo\xe3o\"}", 200, false},
        {"text/html", "<html>erro</html>", 502, false},
        {"application/json", "", 204, false},
        {"application/json; charset=nao-existe", "{\"nome\":\"x\"}", 200, false},
    };
    for (const Case &c : cases) {
        FakeHttpServer server;
        // Capturing the case by reference is fine here because the server is destroyed at the end
        // of each round, before the table is.
        server.handler = [&c](const FakeHttpServer::Request &) {
            return FakeHttpServer::Reply{c.status, c.body, {{"Content-Type", c.contentType}}};
        };
        test::ManagerFixture f;
        const ApiCallResponse response = test::runTask(
            f.manager.call(ApiCallOptions(QStringLiteral("Teste"), ApiCallType::Get, server.url(QStringLiteral("/x")).toString())));
        EXPECT_EQ(response.statusCode(), c.status) << c.contentType.toStdString();
        // Fatal, because the next check dereferences the body.
        ASSERT_EQ(response.jsonBody() != nullptr, c.decodes) << c.contentType.toStdString() << " " << c.body.toStdString();
        if (c.decodes) {
            EXPECT_EQ(response.jsonBody()->at("nome").get<QString>(), QStringLiteral("João"));
        }
    }
}

// The three addresses fail in different ways: nothing listens on the port, the host contains a
// space, and the host is missing. All must end as -1, which no HTTP answer can carry, so a caller
// can tell "no answer" from an error status.
TEST(ApiManager, noAnswerGivesMinusOneWithoutBody) {
    // Listening on port 0 lets the system pick a free port; closing the probe then leaves a port
    // number on which nothing is expected to answer.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    test::ManagerFixture f;
    for (const QString &url : {QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort), QStringLiteral("http://exa mple/x"),
                               QStringLiteral("http://")}) {
        const ApiCallResponse response = test::runTask(f.manager.makeApiCall(
            url, QStringLiteral("Teste"), ApiCallType::Post, {}, Json::object(), QStringLiteral("{}"), BodyType::Json));
        EXPECT_EQ(response.statusCode(), -1) << url.toStdString();
        EXPECT_EQ(response.jsonBody(), nullptr);
        EXPECT_FALSE(response.succeeded());
    }
}

// The limit is 30 seconds: after 29,999 ms the call must still be pending, and one more
// millisecond must end it.
TEST(ApiManager, aStalledAnswerEndsWithMinusOneAfterTheTransferTimeOut) {
    FakeHttpServer server;
    server.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply::stalled(); };
    test::ManagerFixture f;
    std::optional<ApiCallResponse> result;
    // Written as a coroutine that stores its outcome, because the test has to move the clock while
    // the call is still waiting. The address is taken by value so that the coroutine keeps its own
    // copy across the suspension; the manager and the result are references and must outlive it.
    auto run = [](ApiManager &manager, QString url, std::optional<ApiCallResponse> &out) -> QCoro::Task<> {
        ApiCallOptions options(QStringLiteral("Lenta"), ApiCallType::Get, std::move(url));
        out = co_await manager.call(std::move(options));
    };
    auto running = run(f.manager, server.url(QStringLiteral("/lento")).toString(), result);
    // The clock may move only after the request has reached the server; advancing earlier could
    // spend the time before the time-out has started to count.
    ASSERT_TRUE(test::waitUntil([&] { return !server.requests.empty(); }));
    test::settleForOtherThreads();
    f.time->advance(std::chrono::milliseconds(29'999));
    // Pending events are handled first, so a time-out that fired too early would already have
    // stored its result when the next check looks.
    test::drainEvents();
    EXPECT_FALSE(result.has_value());
    f.time->advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->statusCode(), -1);
    EXPECT_EQ(result->jsonBody(), nullptr);
}

// Splits a multipart body into its parts' header blocks and contents.
std::vector<std::pair<QByteArray, QByteArray>> partsOf(const QByteArray &body, const QByteArray &boundary) {
    // For boundary B and body "--B\r\nH\r\n\r\nx\r\n--B--", the first delimiter is at 0, so start
    // is 3 and next is 11. The part is the six bytes from 5, "H\r\n\r\nx", which split at 1 into
    // "H" and "x". The search goes on at 13, where "--" after the delimiter ends the loop.
    std::vector<std::pair<QByteArray, QByteArray>> parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0) {
        const qsizetype start = at + delimiter.size();
        if (body.mid(start, 2) == "--") break;
        // The line break before a delimiter belongs to the delimiter, not to the content.
        // Searching for both together keeps it out of the part and lets content hold line breaks
        // of its own.
        const qsizetype next = body.indexOf("\r\n" + delimiter, start);
        const QByteArray part = body.mid(start + 2, next - start - 2);
        const qsizetype split = part.indexOf("\r\n\r\n");
        parts.emplace_back(part.left(split), part.mid(split + 4));
        // Steps over the line break only, so that the next round starts on the delimiter itself.
        at = next + 2;
    }
    return parts;
}

// No handler is set, so the 200 expected below is the server's own default answer. The content
// type is given without a boundary, and the one sent must have it added, since a receiver can't
// separate the parts without it.
TEST(ApiManager, aMultipartCallSendsFieldsThenFilesTypedByExtension) {
    FakeHttpServer server;
    test::ManagerFixture f;
    ApiCallOptions options(QStringLiteral("Upload"), ApiCallType::Patch, server.url(QStringLiteral("/upload")).toString(),
                           {{"Content-Type", "multipart/form-data"}}, BodyType::Multipart);
    options.params() = Json{{"nome", "Açaí"}, {"ordem", 2}};
    // The length is passed because the bytes include a zero, at which a plain C string would end.
    // The line break inside checks that binary content passes through unchanged.
    const QByteArray png = QByteArray("\x89PNG\r\n\x00\x01", 8);
    options.files.emplace_back(QStringLiteral("foto"), uploaded(QStringLiteral("logo.png"), png));
    options.files.emplace_back(QStringLiteral("anexos"), uploaded(QStringLiteral("a.pdf"), "%PDF"));
    // A name without an extension gives no hint of its type, so this file must fall back to
    // application/octet-stream. It also reuses the field name "anexos", which must produce a
    // second part, not replace the first.
    options.files.emplace_back(QStringLiteral("anexos"), uploaded(QStringLiteral("sem-tipo"), "xyz"));
    const ApiCallResponse response = test::runTask(f.manager.call(options));
    EXPECT_EQ(response.statusCode(), 200);

    ASSERT_EQ(server.requests.size(), 1U);
    const auto &sent = server.requests.front();
    EXPECT_EQ(sent.method, "PATCH");
    const QByteArray type = sent.header("content-type");
    ASSERT_TRUE(type.startsWith("multipart/form-data; boundary=")) << type.toStdString();
    // sizeof counts the terminating zero of the literal, hence the minus one; what remains after
    // the prefix is the boundary.
    const auto parts = partsOf(sent.body, type.mid(qsizetype(sizeof("multipart/form-data; boundary=") - 1)));
    // Two fields and three files. The indexes below rely on this count and on fields coming before
    // files.
    ASSERT_EQ(parts.size(), 5U);
    EXPECT_TRUE(parts[0].first.contains("name=\"nome\""));
    // The literal is split after \xa7 because the following "a" is a hex digit and would be read
    // as part of the escape.
    EXPECT_EQ(parts[0].second, "A\xc3\xa7""a\xc3\xad");
    EXPECT_EQ(parts[1].second, "2");
    EXPECT_TRUE(parts[2].first.contains("name=\"foto\"; filename=\"logo.png\""));
    EXPECT_TRUE(parts[2].first.contains("content-type: image/png"));
    EXPECT_EQ(parts[2].second, png);
    EXPECT_TRUE(parts[3].first.contains("content-type: application/pdf"));
    EXPECT_TRUE(parts[4].first.contains("name=\"anexos\"; filename=\"sem-tipo\""));
    EXPECT_TRUE(parts[4].first.contains("content-type: application/octet-stream"));
    EXPECT_EQ(parts[4].second, "xyz");
}

} // namespace
} // namespace pdv
