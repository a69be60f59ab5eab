#include "fakes/fake_http_server.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "shared/http/network_http_client.h"
#include "support/run_task.h"

#include <QNetworkAccessManager>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::FakeHttpServer;

struct Fixture {
    std::shared_ptr<VirtualTime> time = std::make_shared<VirtualTime>();
    NetworkHttpClient client{sharedNetworkAccessManager(), time};
};

TEST(NetworkHttpClient, everyStatusIsAResponseWithItsHeadersAndBody) {
    for (const int status : {200, 201, 401, 404, 500}) {
        FakeHttpServer server;
        server.handler = [status](const FakeHttpServer::Request &) {
            return FakeHttpServer::Reply{status, QByteArrayLiteral("{\"ok\":1}"), {{"X-Trace", "abc"}}};
        };
        Fixture f;
        const HttpResponse response = test::runTask(f.client.get(server.url(QStringLiteral("/mesas"))));
        EXPECT_EQ(response.statusCode, status);
        EXPECT_EQ(response.body, QByteArrayLiteral("{\"ok\":1}")) << status;
        EXPECT_EQ(response.headers.value("x-trace"), QByteArrayLiteral("abc")) << status;
    }
}

TEST(NetworkHttpClient, sendsMethodHeadersAndBodyAsGiven) {
    FakeHttpServer server;
    Fixture f;
    const HttpResponse response = test::runTask(f.client.patch(
        server.url(QStringLiteral("/caixa/1")), QByteArrayLiteral("{\"valor\":10.0}"),
        HttpHeaders{{"Content-Type", "application/json"}, {"X-Empresa", "e1"}, {"Content-Length", "999"}}));
    EXPECT_EQ(response.statusCode, 200);
    ASSERT_EQ(server.requests.size(), 1U);
    const auto &received = server.requests.front();
    EXPECT_EQ(received.method, "PATCH");
    EXPECT_EQ(received.path, QStringLiteral("/caixa/1"));
    EXPECT_EQ(received.body, QByteArrayLiteral("{\"valor\":10.0}"));
    EXPECT_EQ(received.header("x-empresa"), "e1");
    EXPECT_EQ(received.header("content-length"), "14");   // the real length, not the one given
}

TEST(NetworkHttpClient, aClosedPortIsASocketError) {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    Fixture f;
    EXPECT_THROW(test::runTask(f.client.get(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)))), SocketError);
}

TEST(NetworkHttpClient, aStalledTransferFailsAfterTheTimeOut) {
    FakeHttpServer server;
    server.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply::stalled(); };
    Fixture f;
    bool done = false;
    std::exception_ptr failure;
    auto run = [](NetworkHttpClient &client, QUrl url, bool &finished, std::exception_ptr &error) -> QCoro::Task<> {
        try {
            co_await client.get(std::move(url));
        } catch (...) {
            error = std::current_exception();
        }
        finished = true;
    };
    auto running = run(f.client, server.url(QStringLiteral("/lento")), done, failure);
    ASSERT_TRUE(test::waitUntil([&] { return !server.requests.empty(); }));
    f.time->advance(std::chrono::milliseconds(29'999));
    test::drainEvents();
    EXPECT_FALSE(done);
    f.time->advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(test::waitUntil([&] { return done; }));
    EXPECT_THROW(std::rethrow_exception(failure), TimeoutError);
}

TEST(NetworkHttpClient, credentialsNeverFollowARedirectToAnotherOrigin) {
    FakeHttpServer other;
    FakeHttpServer server;
    const QByteArray elsewhere = other.url(QStringLiteral("/captura")).toEncoded();
    server.handler = [elsewhere](const FakeHttpServer::Request &) {
        return FakeHttpServer::Reply{302, {}, {{"Location", elsewhere}}};
    };
    Fixture f;
    EXPECT_THROW(test::runTask(f.client.get(server.url(QStringLiteral("/a")), {{"Authorization", "Bearer segredo"}})),
                 ProtocolError);
    test::drainEvents();
    EXPECT_TRUE(other.requests.empty());
}

TEST(NetworkHttpClient, redirectsWithinTheOriginAndPlainRequestsAreFollowed) {
    FakeHttpServer other;
    FakeHttpServer server;
    const QByteArray elsewhere = other.url(QStringLiteral("/publico")).toEncoded();
    server.handler = [elsewhere](const FakeHttpServer::Request &request) {
        if (request.path == QStringLiteral("/a")) return FakeHttpServer::Reply{302, {}, {{"Location", "/b"}}};
        if (request.path == QStringLiteral("/c")) return FakeHttpServer::Reply{302, {}, {{"Location", elsewhere}}};
        return FakeHttpServer::Reply{200, "b"};
    };
    Fixture f;
    const HttpResponse same =
        test::runTask(f.client.get(server.url(QStringLiteral("/a")), {{"Authorization", "Bearer t"}}));
    EXPECT_EQ(same.body, "b");
    EXPECT_EQ(server.requests.back().header("authorization"), "Bearer t");
    const HttpResponse plain = test::runTask(f.client.get(server.url(QStringLiteral("/c"))));
    EXPECT_EQ(plain.statusCode, 200);
    ASSERT_EQ(other.requests.size(), 1U);
    EXPECT_FALSE(other.requests.front().hasHeader("authorization"));
}

TEST(NetworkHttpClient, aClosedClientSendsNothing) {
    FakeHttpServer server;
    Fixture f;
    f.client.close();
    EXPECT_THROW(test::runTask(f.client.get(server.url(QStringLiteral("/")))), StateError);
    EXPECT_TRUE(server.requests.empty());
}

} // namespace
} // namespace pdv
