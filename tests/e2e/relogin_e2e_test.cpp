// A session the back office revokes while several table-sharing calls are in flight: they all meet 401,
// and the terminal logs in once for all of them, also when the table handlers were built, as the app builds
// them, before the session was revoked and go on calling after the login.
#include "core/mesa/factories/make_remote_venda_repository.h"
#include "core/mesa/infra/http/remote_http_venda_handler.h"
#include "e2e/seed_session.h"
#include "shared/helpers/environment.h"
#include "shared/async/scheduler.h"
#include "shared/http/app_info_headers.h"
#include "shared/http/auth_retry_http_client.h"
#include "shared/http/network_http_client.h"
#include "support/back_office_peer.h"
#include "support/run_task.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::BackOfficePeer;

QCoro::Task<AppInfo> reloginAppInfo() { co_return AppInfo{QStringLiteral("1.0.0"), QStringLiteral("1")}; }
QCoro::Task<DeviceInfo> reloginDeviceInfo() { co_return DeviceInfo{QStringLiteral("CAIXA-TESTE"), PlataformOptions::Windows}; }

/// The stored login sent again to the back office, keeping the new token where the calls read it.
class LoginDeNovo final : public SessionLoginGateway {
public:
    LoginDeNovo(const BackOfficePeer &backOffice, QString &token) : m_url(backOffice.url(QStringLiteral("/api/v1/auth/login/pdv"))), m_token(token) {}
    QCoro::Task<SessionLoginOutcome> safeLogin() override {
        HttpHeaders headers;
        headers.add(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json"));
        QCoro::Task<HttpResponse> sending =
            m_client->post(QUrl(m_url), QByteArrayLiteral(R"({"username":"demo","password":"demo123"})"), std::move(headers));
        const HttpResponse answer = co_await std::move(sending);
        if (answer.statusCode != 200) co_return SessionLoginOutcome{false, QStringLiteral("Usuário ou senha inválidos."), false};
        m_token = QJsonDocument::fromJson(answer.body).object().value(QStringLiteral("accessToken")).toString();
        co_return SessionLoginOutcome{true, {}, false};
    }

private:
    QString m_url;
    QString &m_token;
    std::unique_ptr<HttpClient> m_client = makeDefaultHttpClient();
};

class ReloginEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString reason = BackOfficePeer::unavailableReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(backOffice.started()) << backOffice.output().toStdString();
        token = backOffice.login().token;
        ASSERT_FALSE(token.isEmpty());
        AppInfoHeadersProvider::installShared(std::make_shared<AppInfoHeadersProvider>(&reloginAppInfo, &reloginDeviceInfo));
    }
    void TearDown() override { AppInfoHeadersProvider::installShared(nullptr); }

    /// One table-sharing client as the gateways build theirs: re-login on 401 over the app headers.
    std::unique_ptr<RemoteHttpVendaHandler> mesas() {
        auto plain = std::make_unique<NetworkHttpClient>(sharedNetworkAccessManager(), std::make_shared<QtScheduler>());
        auto headers = std::make_unique<AppInfoHeadersHttpClient>(std::move(plain), AppInfoHeadersProvider::shared());
        auto retry = std::make_unique<AuthRetryHttpClient>(std::move(headers), policy, QSet<int>{401},
                                                           QByteArrayLiteral("Authorization"), [this] { return token; });
        return std::make_unique<RemoteHttpVendaHandler>(backOffice.url(QStringLiteral("/compartilhador/api/v1")), token,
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
    QString token;
    SessionReauthPolicy policy{std::make_shared<LoginDeNovo>(backOffice, token)};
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
    Environment::load(parseDotEnv(backOffice.environment()));
    test::SeedSession sessao;
    sessao.token = token;
    installPersistedAppState(&sessao);
    SessionReauthPolicy::installShared(std::make_shared<SessionReauthPolicy>(std::make_shared<LoginDeNovo>(backOffice, sessao.token)));
    const auto cleanUp = qScopeGuard([] {
        SessionReauthPolicy::installShared(nullptr);
        installPersistedAppState(nullptr);
        Environment::load({});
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
