// A session the back office revokes while several table-sharing calls are in flight: they all meet 401,
// and the terminal logs in once for all of them with its own re-login (the one its start-up installs, which
// stores the new token where the calls read it), also when the table handlers were built, as the app builds
// them, before the session was revoked and go on calling after the login.
#include "core/auth/domain/ports/session_store.h"
#include "core/auth/factories/auth_environment.h"
#include "core/auth/infra/repositories/request_attempts_db_repository.h"
#include "core/mesa/factories/make_remote_venda_repository.h"
#include "core/mesa/infra/http/remote_http_venda_handler.h"
#include "e2e/memory_session.h"
#include "e2e/seed_session.h"
#include "shared/helpers/environment.h"
#include "shared/async/scheduler.h"
#include "shared/async/clock.h"
#include "shared/http/app_info_headers.h"
#include "shared/http/auth_retry_http_client.h"
#include "shared/http/network_http_client.h"
#include "support/back_office_peer.h"
#include "support/run_task.h"
#include "unit/core/registry_db_file.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::BackOfficePeer;

QCoro::Task<AppInfo> reloginAppInfo() { co_return AppInfo{QStringLiteral("1.0.0"), QStringLiteral("1")}; }
QCoro::Task<DeviceInfo> reloginDeviceInfo() { co_return DeviceInfo{QStringLiteral("CAIXA-TESTE"), PlataformOptions::Windows}; }

QCoro::Task<QString> reloginPhysical() { co_return QStringLiteral("fisico-relogin"); }

class ReloginEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        session.empresa = test::kSeedEmpresa;
        session.user = test::demoUser;
        session.pass = test::demoPassword;
        if (const QString reason = BackOfficePeer::unavailableReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(backOffice.started()) << backOffice.output().toStdString();
        const test::BackOfficeSession logged = backOffice.login();
        session.token = logged.token;
        ASSERT_FALSE(session.token.isEmpty());
        Environment::load(parseDotEnv(backOffice.environment()));
        AppInfoHeadersProvider::installShared(std::make_shared<AppInfoHeadersProvider>(&reloginAppInfo, &reloginDeviceInfo));
        // The terminal's own re-login, as its start-up installs it, over this session and attempt log.
        auto environment = std::make_shared<AuthEnvironment>();
        environment->session = &session;
        environment->clock = &clock;
        environment->physicalIdentifier = &reloginPhysical;
        environment->appInfo = &reloginAppInfo;
        environment->deviceInfo = &reloginDeviceInfo;
        environment->terminalId = [terminal = logged.terminalId] { return terminal; };
        environment->attempts = [this]() -> std::shared_ptr<RequestAttemptsRepository> { return attempts; };
        installAuthEnvironment(environment);
    }
    void TearDown() override {
        installAuthEnvironment(nullptr);
        AppInfoHeadersProvider::installShared(nullptr);
        Environment::load({});
    }

    /// One table-sharing client as the gateways build theirs: re-login on 401 over the app headers.
    std::unique_ptr<RemoteHttpVendaHandler> mesas() {
        auto plain = std::make_unique<NetworkHttpClient>(sharedNetworkAccessManager(), std::make_shared<QtScheduler>());
        auto headers = std::make_unique<AppInfoHeadersHttpClient>(std::move(plain), AppInfoHeadersProvider::shared());
        auto retry = std::make_unique<AuthRetryHttpClient>(std::move(headers), policy, QSet<int>{401},
                                                           QByteArrayLiteral("Authorization"), [this] { return session.token; });
        return std::make_unique<RemoteHttpVendaHandler>(backOffice.url(QStringLiteral("/compartilhador/api/v1")), session.token,
                                                        std::move(retry));
    }
    /// What opening a shared table reads: the open tables, then the table itself (none yet: 404).
    static QCoro::Task<> abreMesa(RemoteHttpVendaHandler *handler, QString mesaId, int *done, QStringList *failures) {
        try {
            (void)co_await handler->getAllMesasResumidas();
            const std::optional<VendaFromApiEntity> venda = co_await handler->getVendaMesaById(mesaId);
            if (venda) failures->append(QStringLiteral("mesa inesperada: ") + mesaId);
        } catch (const std::exception &e) {
            failures->append(QString::fromUtf8(e.what()));
        }
        ++*done;
    }
    static QCoro::Task<> resumo(RemoteHttpVendaHandler *handler, int *done, QStringList *failures) {
        try {
            (void)co_await handler->getAllMesasResumidas();
        } catch (const std::exception &e) {
            failures->append(QString::fromUtf8(e.what()));
        }
        ++*done;
    }

    BackOfficePeer backOffice;
    SystemClock clock;
    test::RegistryDbFile attemptLog;
    std::shared_ptr<RequestAttemptsRepository> attempts = std::make_shared<RequestAttemptsDbRepository>(attemptLog.db());
    test::MemorySession session;
    SessionReauthPolicy policy{std::make_shared<AuthenticationSessionLogin>()};
};

TEST_F(ReloginEndToEnd, fourCallsInFlightUnderARevokedSessionMakeOneLoginAndAllSucceed) {
    std::vector<std::unique_ptr<RemoteHttpVendaHandler>> clientes;
    for (int i = 0; i < 4; ++i) clientes.push_back(mesas());
    ASSERT_TRUE(backOffice.revokeSessions());
    // The four go out together; their 401s come back one by one, the later ones after the login has ended.
    for (const int ms : {0, 300, 600, 900}) {
        ASSERT_TRUE(backOffice.addFault(QJsonObject{{QStringLiteral("route"), QStringLiteral("GET /compartilhador/api/v1/mesas/resumo")},
                                                    {QStringLiteral("kind"), QStringLiteral("delay")},
                                                    {QStringLiteral("ms"), ms},
                                                    {QStringLiteral("times"), 1}}));
    }
    const int loginsBefore = int(backOffice.logOf(QStringLiteral("POST /api/v1/auth/login/pdv")).size());

    int done = 0;
    QStringList failures;
    std::vector<QCoro::Task<>> calls;
    for (auto &cliente : clientes) calls.push_back(resumo(cliente.get(), &done, &failures));
    ASSERT_TRUE(test::waitUntil([&] { return done == 4; }, 30'000));

    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(int(backOffice.logOf(QStringLiteral("POST /api/v1/auth/login/pdv")).size()) - loginsBefore, 1);
    const QList<QJsonObject> sent = backOffice.logOf(QStringLiteral("GET /compartilhador/api/v1/mesas/resumo"));
    ASSERT_EQ(sent.size(), 8);   // each once refused, once resent with the new token
    int refused = 0;
    for (const QJsonObject &entry : sent) refused += entry.value(QStringLiteral("status")).toInt() == 401 ? 1 : 0;
    EXPECT_EQ(refused, 4);
}

// Four tables opened at once, each by a handler the app's factory built while the session was still good:
// each reads the open tables and then its table. The four reads meet the revoked session together; the
// table reads that follow the one login carry its new token and meet no 401.
TEST_F(ReloginEndToEnd, fourTablesOpenedAtOnceByTheAppsHandlersUnderARevokedSessionCostOneLogin) {
    installPersistedAppState(&session);
    SessionReauthPolicy::installShared(std::make_shared<SessionReauthPolicy>(std::make_shared<AuthenticationSessionLogin>()));
    const auto cleanUp = qScopeGuard([] {
        SessionReauthPolicy::installShared(nullptr);
        installPersistedAppState(nullptr);
    });
    std::vector<std::shared_ptr<RemoteHttpVendaHandler>> handlers;
    for (int i = 0; i < 4; ++i) handlers.push_back(makeRemoteHttpVendaHandler());

    ASSERT_TRUE(backOffice.revokeSessions());
    for (const int ms : {0, 300, 600, 900}) {
        ASSERT_TRUE(backOffice.addFault(QJsonObject{{QStringLiteral("route"), QStringLiteral("GET /compartilhador/api/v1/mesas/resumo")},
                                                    {QStringLiteral("kind"), QStringLiteral("delay")},
                                                    {QStringLiteral("ms"), ms},
                                                    {QStringLiteral("times"), 1}}));
    }
    const int loginsBefore = int(backOffice.logOf(QStringLiteral("POST /api/v1/auth/login/pdv")).size());

    int done = 0;
    QStringList failures;
    std::vector<QCoro::Task<>> aberturas;
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        aberturas.push_back(abreMesa(handlers[i].get(), QStringLiteral("mesa-%1").arg(i), &done, &failures));
    }
    ASSERT_TRUE(test::waitUntil([&] { return done == 4; }, 30'000));

    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(int(backOffice.logOf(QStringLiteral("POST /api/v1/auth/login/pdv")).size()) - loginsBefore, 1);
    for (int i = 0; i < 4; ++i) {
        const QList<QJsonObject> lidas = backOffice.logOf(QStringLiteral("GET /compartilhador/api/v1/mesas/mesa-%1").arg(i));
        ASSERT_EQ(lidas.size(), 1) << i;
        EXPECT_EQ(lidas[0].value(QStringLiteral("status")).toInt(), 404) << "sent with the token of the login";
    }
}

} // namespace
} // namespace pdv
