#include "fakes/fake_http_server.h"
#include "infrastructure/services/reachability_checker.h"
#include "shared/async/virtual_time.h"
#include "shared/helpers/environment.h"
#include "shared/http/network_http_client.h"
#include "support/run_task.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using namespace std::chrono_literals;
using test::FakeHttpServer;

QUrl closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(probe.serverPort()));
}

// Counts the probes that have come back to the checker, answered or failed.
class CountingClient final : public HttpClient {
public:
    CountingClient(std::shared_ptr<HttpClient> inner, int &started, int &finished)
        : m_inner(std::move(inner)), m_started(started), m_finished(finished) {}
    QCoro::Task<HttpResponse> send(HttpRequest request) override {
        ++m_started;
        std::exception_ptr failure;
        HttpResponse response;
        try {
            response = co_await m_inner->send(std::move(request));
        } catch (...) {
            failure = std::current_exception();
        }
        ++m_finished;
        if (failure) std::rethrow_exception(failure);
        co_return response;
    }
    void close() override { m_inner->close(); }

private:
    std::shared_ptr<HttpClient> m_inner;
    int &m_started;
    int &m_finished;
};

struct Probes {
    FakeHttpServer ok;
    FakeHttpServer failing;
    FakeHttpServer stalled;
    std::shared_ptr<VirtualTime> time = std::make_shared<VirtualTime>();
    int started = 0;
    int finished = 0;

    Probes() {
        failing.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply(503); };
        stalled.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply::stalled(); };
    }
    // Lets the probes still hanging time out, so that no request outlives the test.
    ~Probes() {
        time->advance(InternetReachabilityChecker::probeTimeout);
        test::waitUntil([this] { return started == finished; });
    }
    std::shared_ptr<InternetReachabilityChecker> checker(QList<ReachabilityProbe> urls) {
        auto client = std::make_shared<NetworkHttpClient>(sharedNetworkAccessManager(), time,
                                                          InternetReachabilityChecker::probeTimeout);
        return InternetReachabilityChecker::create(std::make_shared<CountingClient>(client, started, finished), time,
                                                   std::move(urls));
    }
};

TEST(InternetReachabilityChecker, onlineAtTheFirstAnswer200EvenWhileOtherProbesHang) {
    Probes p;
    auto checker = p.checker({p.stalled.url(QStringLiteral("/")), p.failing.url(QStringLiteral("/")),
                              p.ok.url(QStringLiteral("/"))});
    EXPECT_TRUE(test::runTask(checker->hasInternetAccess()));
    EXPECT_EQ(p.ok.requests.front().method, "HEAD");
}

TEST(InternetReachabilityChecker, offlineOnlyWhenEveryProbeHasFailed) {
    Probes p;
    auto checker = p.checker({p.failing.url(QStringLiteral("/")), closedPort(), p.stalled.url(QStringLiteral("/"))});
    bool done = false;
    bool online = true;
    auto run = [](std::shared_ptr<InternetReachabilityChecker> c, bool &finished, bool &result) -> QCoro::Task<> {
        result = co_await c->hasInternetAccess();
        finished = true;
    };
    auto running = run(checker, done, online);
    ASSERT_TRUE(test::waitUntil([&] { return !p.stalled.requests.empty() && !p.failing.requests.empty(); }));
    test::drainEvents();
    EXPECT_FALSE(done);   // the hanging probe has not failed yet
    p.time->advance(InternetReachabilityChecker::probeTimeout);
    ASSERT_TRUE(test::waitUntil([&] { return done; }));
    EXPECT_FALSE(online);
}

TEST(InternetReachabilityChecker, itsStreamChecksAtOnceThenEveryIntervalAndReportsOnlyChanges) {
    Probes p;
    bool up = true;
    p.ok.handler = [&up](const FakeHttpServer::Request &) { return FakeHttpServer::Reply(up ? 200 : 503); };
    auto checker = p.checker({p.ok.url(QStringLiteral("/"))});
    std::vector<bool> reports;
    Subscription subscription = checker->onStatusChange().listen([&](bool v) { reports.push_back(v); });

    ASSERT_TRUE(test::waitUntil([&] { return reports.size() == 1; }));
    p.time->advance(InternetReachabilityChecker::checkInterval);
    ASSERT_TRUE(test::waitUntil([&] { return p.finished == 2; }));
    EXPECT_EQ(reports.size(), 1U);   // still online: nothing reported
    up = false;
    p.time->advance(InternetReachabilityChecker::checkInterval);
    ASSERT_TRUE(test::waitUntil([&] { return reports.size() == 2; }));
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));

    subscription.cancel();
    p.time->advance(InternetReachabilityChecker::checkInterval * 3);
    test::drainEvents();
    EXPECT_EQ(p.ok.requests.size(), 3U);   // nobody listens: no more probes
}

// A configured address as its text; the back office's origin, reachable on any answer, marked "(qualquer)".
QStringList texts(const QList<ReachabilityProbe> &probes) {
    QStringList out;
    for (const ReachabilityProbe &p : probes) out << p.url.toString() + (p.anyHttpAnswer ? QStringLiteral(" (qualquer)") : QString());
    return out;
}

TEST(ReachabilityProbes, comeFromTheConfigurationAndOtherwiseFromTheBackOfficesOrigin) {
    const QString backOffice = QStringLiteral("http://127.0.0.1:3000/api/v1");
    struct Case {
        const char *name;
        QString checkUrls;
        QString backend;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"the configured list, in its order", QStringLiteral("http://127.0.0.1:9/a, https://127.0.0.2/b"), backOffice,
         {QStringLiteral("http://127.0.0.1:9/a"), QStringLiteral("https://127.0.0.2/b")}},
        {"blanks and empty entries ignored", QStringLiteral(" ,http://127.0.0.1:9/ ,, "), backOffice,
         {QStringLiteral("http://127.0.0.1:9/")}},
        {"entries that are no web address dropped", QStringLiteral("ftp://127.0.0.1/,sem-esquema,http://127.0.0.1:9/"),
         backOffice, {QStringLiteral("http://127.0.0.1:9/")}},
        {"absent: the back office's scheme, host and port", QString(), backOffice,
         {QStringLiteral("http://127.0.0.1:3000/ (qualquer)")}},
        {"nothing usable configured: the back office's origin", QStringLiteral("sem-esquema"),
         QStringLiteral("https://127.0.0.1/api/v1?x=1#y"), {QStringLiteral("https://127.0.0.1/ (qualquer)")}},
        {"no address at all: nothing probed", QString(), QString(), {}},
    };
    for (const Case &c : cases) EXPECT_EQ(texts(reachabilityProbes(c.checkUrls, c.backend)), c.expected) << c.name;
}

// Without CONNECTIVITY_CHECK_URLS the back office's own origin is asked: an API server answers its root with
// 404, 401/403 or a redirect, and any answer shows it is there. Only no answer at all is offline; a configured
// address still wants 200.
TEST(ReachabilityProbes, theBackOfficesOriginIsReachableOnAnyAnswerAndAConfiguredAddressOnlyOn200) {
    struct Case {
        const char *name;
        int status;
        bool configured;
        bool online;
    };
    const std::vector<Case> cases = {
        {"origin answering 404", 404, false, true},
        {"origin answering 401", 401, false, true},
        {"origin answering 403", 403, false, true},
        {"origin answering 500", 500, false, true},
        {"origin redirecting elsewhere, not followed", 302, false, true},
        {"configured address answering 404", 404, true, false},
        {"configured address answering 200", 200, true, true},
    };
    for (const Case &c : cases) {
        FakeHttpServer server;
        server.handler = [&c](const FakeHttpServer::Request &) {
            FakeHttpServer::Reply reply(c.status);
            // A redirect to a port nobody listens on: followed, it would fail and read as offline.
            if (c.status == 302) reply.headers.push_back({QByteArrayLiteral("Location"), closedPort().toString().toUtf8()});
            return reply;
        };
        const QString origin = server.url(QStringLiteral("/")).toString();
        Environment::load({{QStringLiteral("BACKEND_BASE_URL"), server.url(QStringLiteral("/api/v1")).toString()},
                           {QStringLiteral("CONNECTIVITY_CHECK_URLS"), c.configured ? origin : QString()}});
        const auto checker = makeInternetReachabilityChecker(std::make_shared<QtScheduler>());
        EXPECT_EQ(test::runTask(checker->hasInternetAccess()), c.online) << c.name;
        ASSERT_EQ(server.requests.size(), 1U) << c.name;
    }
    Environment::load({{QStringLiteral("BACKEND_BASE_URL"), closedPort().resolved(QUrl(QStringLiteral("/api/v1"))).toString()}});
    EXPECT_FALSE(test::runTask(makeInternetReachabilityChecker(std::make_shared<QtScheduler>())->hasInternetAccess()))
        << "no server: refused, offline";
    Environment::load({});
}

// The terminal's own checker asks the configured server and nothing else: with the key absent it finds
// the back office up through its origin, and offline once that server is gone.
TEST(ReachabilityProbes, theTerminalsCheckerProbesOnlyTheBackOffice) {
    auto backOffice = std::make_unique<FakeHttpServer>();
    backOffice->handler = [](const FakeHttpServer::Request &request) {
        return FakeHttpServer::Reply(request.path == "/" ? 200 : 404);
    };
    Environment::load({{QStringLiteral("BACKEND_BASE_URL"), backOffice->url(QStringLiteral("/api/v1")).toString()}});
    const auto checker = makeInternetReachabilityChecker(std::make_shared<QtScheduler>());
    EXPECT_TRUE(test::runTask(checker->hasInternetAccess()));
    ASSERT_EQ(backOffice->requests.size(), 1U);
    EXPECT_EQ(backOffice->requests.front().method, "HEAD");
    EXPECT_EQ(backOffice->requests.front().path, "/");

    const QUrl gone = backOffice->url(QStringLiteral("/"));
    backOffice.reset();
    Environment::load({{QStringLiteral("BACKEND_BASE_URL"), QStringLiteral("http://127.0.0.1:1/api/v1")},
                       {QStringLiteral("CONNECTIVITY_CHECK_URLS"), gone.toString()}});
    EXPECT_FALSE(test::runTask(makeInternetReachabilityChecker(std::make_shared<QtScheduler>())->hasInternetAccess()));
    Environment::load({});
}

// Without NetworkManager on the system bus nothing reports a change of network interfaces, and the checker
// loads no network information plugin: Qt loads them all to pick one, the GLib one with the whole GIO stack.
TEST(ReachabilityProbes, withoutNetworkManagerNoNetworkInformationPluginIsLoaded) {
#if defined(Q_OS_LINUX)
    // A system bus where nothing answers, so a machine that runs NetworkManager tests this too. The bus is
    // opened once per process: CTest runs each test in a process of its own.
    const QTemporaryDir noBus;
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + QFile::encodeName(noBus.path()) + "/system_bus_socket");
    ASSERT_FALSE(platformReportsNetworkChanges()) << "this process opened the system bus before the test";
    Environment::load({{QStringLiteral("BACKEND_BASE_URL"), closedPort().resolved(QUrl(QStringLiteral("/api/v1"))).toString()}});
    const auto checker = makeInternetReachabilityChecker(std::make_shared<QtScheduler>());
    Environment::load({});
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("/networkinformation/"));
#else
    GTEST_SKIP() << "o serviço de rede do Windows responde sempre";
#endif
}

} // namespace
} // namespace pdv
