// A new terminal's first access against the loopback back office: the login names this device, the
// company comes from the current user, sync brings the terminal row down, and the check-in goes out with
// the session's token and the app's headers.
#include "app_kit/actions/session_actions.h"
#include "core/auth/domain/events/login_succeeded_event.h"
#include "core/auth/domain/ports/session_store.h"
#include "core/auth/factories/auth_environment.h"
#include "core/auth/factories/make_request_attempts_repository.h"
#include "core/auth/infra/repositories/request_attempts_db_repository.h"
#include "core/shared/cache/tovra_app_state.h"
#include "database/powersync/backend_connector.h"
#include "e2e/memory_session.h"
#include "fakes/fake_stores.h"
#include "infrastructure/services/db_services.h"
#include "infrastructure/services/terminal_id_service.h"
#include "shared/async/clock.h"
#include "shared/async/scheduler.h"
#include "shared/events/app_event_bus.h"
#include "shared/helpers/environment.h"
#include "shared/helpers/persisted_app_state.h"
#include "shared/http/network_http_client.h"
#include "support/back_office_peer.h"
#include "support/run_task.h"
#include "unit/core/print/print_http_stack.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::BackOfficePeer;
using test::runTask;

/// The app state's session, kept in memory.
QCoro::Task<QString> firstAccessPhysical() { co_return QStringLiteral("fisico-e2e"); }
// The text is taken by value so that the coroutine frame keeps its own copy; a reference could
// dangle before the task runs.
QCoro::Task<QString> firstAccessText(QString text) { co_return text; }

/// The seed as it is, or with the blocked flags of its terminal and company rows left empty, as a back
/// office that never fills them sends them.
enum class Seed { asIs, semBloqueado };

// Builds the peer's command line. The plain seed needs no arguments; for semBloqueado the seed is
// read, edited in memory and written into folder, and the new file's path follows --seed.
QStringList peerArguments(Seed seed, const QTemporaryDir &folder) {
    if (seed == Seed::asIs) return {};
    QFile original(QStringLiteral(PDV_PEERS_DIR "/backoffice/seed.json"));
    if (!original.open(QIODevice::ReadOnly)) return {};
    QJsonObject root = QJsonDocument::fromJson(original.readAll()).object();
    QJsonObject tabelas = root.value(QStringLiteral("tabelas")).toObject();
    for (const char *table : {"terminal", "empresa"}) {
        QJsonArray rows = tabelas.value(QLatin1String(table)).toArray();
        for (QJsonValueRef row : rows) {
            QJsonObject object = row.toObject();
            object[QStringLiteral("bloqueado")] = QJsonValue::Null;
            // row refers into the array while object is a copy, so the null counts only once it is
            // assigned back.
            row = object;
        }
        // toArray and toObject return copies too, so the change climbs back level by level: rows
        // into tabelas, then tabelas into root.
        tabelas[QLatin1String(table)] = rows;
    }
    root[QStringLiteral("tabelas")] = tabelas;
    QFile copy(folder.filePath(QStringLiteral("seed.json")));
    if (!copy.open(QIODevice::WriteOnly)) return {};
    copy.write(QJsonDocument(root).toJson());
    // copy is flushed and closed as it goes out of scope here, before the caller can start the
    // peer with its path.
    return {QStringLiteral("--seed"), copy.fileName()};
}

// Runs its test once for each Seed; GetParam() already picks the peer's arguments while the
// members are built. SetUp hands bare pointers to these members to process-wide state, so TearDown
// has to unhook them before they are destroyed.
class FirstAccessEndToEnd : public ::testing::TestWithParam<Seed> {
protected:
    void SetUp() override {
        session.physical = QStringLiteral("fisico-e2e");
        if (const QString reason = BackOfficePeer::unavailableReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(backOffice.started()) << backOffice.output().toStdString();
        Environment::load({{QStringLiteral("BACKEND_BASE_URL"), backOffice.url(QStringLiteral("/api/v1"))}});
        installPersistedAppState(&session);
        TovraAppState::markNotLoaded();
        auto environment = std::make_shared<AuthEnvironment>();
        environment->session = &session;
        environment->clock = &clock;
        environment->physicalIdentifier = &firstAccessPhysical;
        environment->appInfo = &test::appInfoFixa;
        environment->deviceInfo = &test::deviceInfoFixo;
        // Asked at each call instead of stored, because the id changes during the test: the one
        // this device made gives way to the back office's.
        environment->terminalId = [] { return TovraAppState::terminalId(); };
        DbServices *db = services.get();
        environment->attempts = [db]() -> std::shared_ptr<RequestAttemptsRepository> {
            return makeRequestAttemptsRepository(*db);
        };
        installAuthEnvironment(environment);
        subscription = AppEventBus::on<LoginSucceededEvent>().listen(
            [this](const std::shared_ptr<const LoginSucceededEvent> &) { ++announced; });
    }
    // Runs even after SetUp skips or fails. The listener goes first, as it writes to this fixture;
    // services are disposed while the environment and the session are still installed.
    void TearDown() override {
        subscription = {};
        if (services) runTask(services->dispose());
        TovraAppState::markNotLoaded();
        installAuthEnvironment(nullptr);
        installPersistedAppState(nullptr);
        Environment::load({});
    }

    // Sync logs in with the credentials stored at each token request and names the saved terminal id.
    [[nodiscard]] SyncConnectionSetup syncSetup() {
        // Called from the initializer of services, so it may touch only members declared above
        // that one. The connector lambda copies the preferences pointer and the root URL but holds
        // session by plain address.
        SyncConnectionSetup setup;
        test::MemorySession *stored = &session;
        auto keys = preferences;
        const QString root = backOffice.url();
        setup.makeConnector = [stored, keys, root] {
            const BackendPowersyncConnector::Addresses addresses{root, root + QStringLiteral("/api/v1"),
                                                                 root + QStringLiteral("/api/v1/powersync/token")};
            // Credentials and terminal id come through callbacks, so a connector built before the
            // login can still pick up the user and password stored later.
            return std::make_shared<BackendPowersyncConnector>(
                addresses, std::shared_ptr<HttpClient>(makeDefaultHttpClient()),
                [stored] { return AuthCredentials{stored->user, stored->pass}; },
                [keys] { return TerminalIdService(*keys).ensureTerminalIdExists(); });
        };
        setup.scheduler = std::make_shared<QtScheduler>();
        return setup;
    }

    [[nodiscard]] DbServices::FilePath filePath() const {
        const QString path = folder.path() + QStringLiteral("/app.db");
        return [path] { return firstAccessText(path); };
    }

    QTemporaryDir seedFolder;
    // Needs seedFolder built first, because peerArguments may write the edited seed there before
    // the peer is constructed.
    BackOfficePeer backOffice{peerArguments(GetParam(), seedFolder)};
    QTemporaryDir folder;
    SystemClock clock;
    QtScheduler scheduler;
    test::FakeSecureStorage secrets;
    std::shared_ptr<test::FakeKeyValueStore> preferences = std::make_shared<test::FakeKeyValueStore>();
    test::MemorySession session;
    // Declared after the clock, preferences, secrets, session and folder it uses. Destruction runs
    // in reverse, so services is gone before them and before the database folder is removed.
    std::unique_ptr<DbServices> services =
        std::make_unique<DbServices>(clock, preferences, secrets, filePath(), DbServices::FileRemover{}, syncSetup());
    test::SharedHttpStack stack{std::make_shared<AuthenticationSessionLogin>()};
    Subscription subscription;
    int announced = 0;
};

TEST_P(FirstAccessEndToEnd, bindsTheTerminalAndOpensItsSession) {
    runTask(services->initialize());
    const auto useCase = makeFirstAccessUseCase(*services, scheduler, preferences);
    const FirstAccessResult result = runTask(useCase->execute(test::demoUser, test::demoPassword));
    ASSERT_TRUE(result.success) << result.message.toStdString();

    const QList<QJsonObject> logins = backOffice.logOf(QStringLiteral("POST /api/v1/auth/login/pdv"));
    ASSERT_EQ(logins.size(), 1);
    const QJsonObject loginBody = logins.front().value(QStringLiteral("body")).toObject();
    EXPECT_TRUE(loginBody.value(QStringLiteral("firstLogin")).toBool());
    // Missing or malformed text gives a null id, whose version is not Random, so presence is
    // checked as well. The seeded id below would fail too: its third group, 53b7, starts with 5,
    // and a random id has 4 there.
    EXPECT_EQ(QUuid::fromString(loginBody.value(QStringLiteral("terminalId")).toString()).version(), QUuid::Random);
    EXPECT_FALSE(loginBody.contains(QStringLiteral("codigoTerminal")));
    EXPECT_EQ(backOffice.logOf(QStringLiteral("GET /api/v1/auth/me")).size(), 1);

    const QList<QJsonObject> checkins = backOffice.logOf(QStringLiteral("POST /api/v1/operacao-pdv/terminais/checkin"));
    ASSERT_EQ(checkins.size(), 1);
    const QJsonObject headers = checkins.front().value(QStringLiteral("headers")).toObject();
    EXPECT_TRUE(headers.value(QStringLiteral("authorization")).toString().startsWith(QStringLiteral("Bearer ")));
    for (const char *name : {"app-version", "app-build", "platform", "device-model"}) {
        EXPECT_FALSE(headers.value(QLatin1String(name)).toString().isEmpty()) << name;
    }

    // The back office's id of the terminal replaces the one this device made up.
    const QString seededTerminal = QStringLiteral("35eaaaf1-35ba-53b7-b802-32880cd76a40");
    // The id is kept in the preferences and in the app state, and the replacement has to reach
    // both.
    EXPECT_EQ(preferences->getString(QStringLiteral("terminal_id")), seededTerminal);
    EXPECT_EQ(TovraAppState::terminalId(), seededTerminal);
    EXPECT_EQ(session.empresa, QStringLiteral("01615272-8762-52e3-9468-0882fb55941d"));
    EXPECT_FALSE(session.token.isEmpty());
    EXPECT_EQ(session.user, test::demoUser);
    EXPECT_TRUE(session.login && session.checkin);
    // Lets queued deliveries run first, so the count catches a late announcement as well as a
    // repeated one.
    test::drainEvents();
    EXPECT_EQ(announced, 1);
}

// The lambda gives each run a readable, unique suffix, such as /semBloqueado, where gtest would
// otherwise use the index.
INSTANTIATE_TEST_SUITE_P(Seeds, FirstAccessEndToEnd, ::testing::Values(Seed::asIs, Seed::semBloqueado),
                         [](const auto &info) { return info.param == Seed::asIs ? "seed" : "semBloqueado"; });

} // namespace
} // namespace pdv
