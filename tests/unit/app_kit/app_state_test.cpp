/*
 * Checks what the application state keeps between starts, where it keeps it and what QML may see
 * of it. Preferences go through an INI file in a temporary directory, the token through a
 * SecureStorage, and initializePersistedState brings both back into memory. A restart is played by
 * building a second FFAppState over the same file and the same storage. Setters work in memory at
 * once and write in the background, so a test must let those writes finish before it restores or
 * reads the file.
 */
#include "app_kit/app_state.h"
#include "app_kit/app_state_view.h"
#include "infrastructure/platform/key_value_store.h"
#include "infrastructure/platform/secure_storage.h"
#include "support/run_task.h"
#include "ui/qml_test_host.h"

#include <QFile>
#include <QSettings>
#include <QThreadPool>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace pdv {
namespace {

// The file and the credential storage belong to the fixture, so they outlive each state a test
// builds and carry the data from one restored() to the next.
class AppStateTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    InMemorySecureStorage secure;

    QString iniPath() const { return dir.path() + QStringLiteral("/preferencias.ini"); }

    // The QSettings object is destroyed on return, which writes the value to the file before a
    // state opens it.
    void seed(const QString &key, const QVariant &value) const {
        QSettings settings(iniPath(), QSettings::IniFormat);
        settings.setValue(key, value);
    }

    std::unique_ptr<FFAppState> restored() {
        auto state = std::make_unique<FFAppState>(secure);
        test::runTask(state->initializePersistedState(std::make_unique<SettingsKeyValueStore>(iniPath())));
        return state;
    }
};

TEST_F(AppStateTest, aFreshInstallationHasEmptyTextsAndNoTimes) {
    const auto state = restored();
    EXPECT_EQ(state->authToken(), QString());
    EXPECT_EQ(state->username(), QString());
    EXPECT_EQ(state->empresaId(), QString());
    EXPECT_EQ(state->lastLogin(), std::nullopt);
    EXPECT_EQ(state->lastCheckin(), std::nullopt);
}

TEST_F(AppStateTest, restoresEachValueInItsOwnGuard) {
    seed(QStringLiteral("ff_empresaId"), QStringLiteral("emp-1"));
    // "0" is a real time, the epoch itself, and must not be taken for a missing one.
    seed(QStringLiteral("ff_lastLogin"), QStringLiteral("0"));
    // A text that is no number leaves only this time empty; the values around it are still
    // restored.
    seed(QStringLiteral("ff_lastCheckin"), QStringLiteral("ontem"));
    test::runTask(secure.write(QStringLiteral("ff_authToken"), QStringLiteral("tok")));
    const auto state = restored();
    EXPECT_EQ(state->empresaId(), QStringLiteral("emp-1"));
    EXPECT_EQ(state->lastLogin(), QDateTime::fromMSecsSinceEpoch(0));
    EXPECT_EQ(state->lastCheckin(), std::nullopt);
    EXPECT_EQ(state->authToken(), QStringLiteral("tok"));
}

/// The credential store of the machine, counting what the terminal asks of it.
class CountingSecureStorage final : public SecureStorage {
public:
    // Counts reads alone. Going through held directly seeds the store without touching the count.
    int reads = 0;
    InMemorySecureStorage held;

    QCoro::Task<std::optional<QString>> read(QString key) override {
        ++reads;
        return held.read(std::move(key));
    }
    QCoro::Task<> write(QString key, QString value) override { return held.write(std::move(key), std::move(value)); }
    QCoro::Task<> remove(QString key) override { return held.remove(std::move(key)); }
};

// Opening the credential store loads the keyring's client at every start: a terminal with no sign-in on
// record has nothing there and never opens it; one with a sign-in gets its session back.
TEST(AppStateCredentials, theStoreIsReadOnlyWhenThePreferencesRecordASignIn) {
    struct Case {
        const char *name;
        std::map<QString, QString> preferences;
        bool read;
    };
    // The second row has the key but with an empty text, which counts as no sign-in just like a
    // missing key. Either the login time or the company alone is enough to open the store.
    const Case cases[] = {
        {"instalação nova", {}, false},
        {"depois de sair da sessão", {{QStringLiteral("ff_empresaId"), QString()}}, false},
        {"só o horário do login", {{QStringLiteral("ff_lastLogin"), QStringLiteral("1767225600123")}}, true},
        {"só a empresa", {{QStringLiteral("ff_empresaId"), QStringLiteral("emp-1")}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString ini = dir.path() + QStringLiteral("/preferencias.ini");
        {
            // Scoped so that the file is written before the state below reads it.
            QSettings settings(ini, QSettings::IniFormat);
            for (const auto &[key, value] : c.preferences) settings.setValue(key, value);
        }
        CountingSecureStorage store;
        // The token is there in every case, so an empty authToken afterwards means the store was
        // not asked, not that it had nothing.
        test::runTask(store.held.write(QStringLiteral("ff_authToken"), QStringLiteral("tok")));
        FFAppState state(store);
        test::runTask(state.initializePersistedState(std::make_unique<SettingsKeyValueStore>(ini)));
        EXPECT_EQ(store.reads > 0, c.read);
        EXPECT_EQ(state.authToken(), c.read ? QStringLiteral("tok") : QString());
    }
}

TEST_F(AppStateTest, settersChangeMemoryAtOnceAndPersistOnlyNonSecrets) {
    auto state = restored();
    // The odd 123 ms would expose a time stored in whole seconds when it is compared after the
    // restore.
    const QDateTime login = QDateTime::fromMSecsSinceEpoch(1'767'225'600'123);
    state->setAuthToken(QStringLiteral("segredo-token"));
    state->setUsername(QStringLiteral("caixa1"));
    state->setPassword(QStringLiteral("segredo-senha"));
    state->setEmpresaId(QStringLiteral("emp-9"));
    state->setLastLogin(login);
    state->setLastCheckin(login);
    // Set and cleared in quick succession: the later change must win, whatever the first write was
    // doing.
    state->setLastCheckin(std::nullopt);
    EXPECT_EQ(state->password(), QStringLiteral("segredo-senha"));
    // The writes finish on the thread pool; their completions come back through the event loop.
    test::drainEvents();
    QThreadPool::globalInstance()->waitForDone();
    // Drained again because completions posted while waitForDone blocked this thread have not run
    // yet.
    test::drainEvents();

    const auto again = restored();
    EXPECT_EQ(again->empresaId(), QStringLiteral("emp-9"));
    EXPECT_EQ(again->lastLogin(), login);
    EXPECT_EQ(again->lastCheckin(), std::nullopt);
    EXPECT_EQ(again->authToken(), QStringLiteral("segredo-token")); // from the credential store

    QFile ini(iniPath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Token and password both contain "segredo", so one search covers the two.
    const QByteArray text = ini.readAll();
    EXPECT_FALSE(text.contains("segredo")) << text.constData();
    // Clearing a time removes its key instead of leaving an empty entry.
    EXPECT_FALSE(text.contains("ff_lastCheckin"));
    EXPECT_TRUE(text.contains("ff_empresaId"));
}

TEST_F(AppStateTest, qmlReadsTheStateButNeverItsSecrets) {
    auto state = restored();
    state->setAuthToken(QStringLiteral("segredo-token"));
    state->setPassword(QStringLiteral("segredo-senha"));
    state->setEmpresaId(QStringLiteral("emp-9"));
    state->setLastLogin(QDateTime::fromMSecsSinceEpoch(0));
    // Installed before the QML object is created, since its bindings call FFAppState during
    // creation.
    FFAppStateView::install(state.get());

    test::QmlTestHost host;
    // A missing time reaches QML as an invalid date, whose getTime() is NaN; the epoch gives 0 and
    // so counts as a login. Members that are not exposed read as undefined, so token turns true if
    // either secret can be reached.
    const auto object = host.create(R"(
        import QtQml
        import Pdv
        QtObject {
            property string empresa: FFAppState.empresaId()
            property bool sessao: FFAppState.hasSession()
            property bool login: !isNaN(FFAppState.lastLogin().getTime())
            property bool checkin: !isNaN(FFAppState.lastCheckin().getTime())
            property bool token: FFAppState.authToken !== undefined || FFAppState.password !== undefined
        })");
    // Taken out before the first assertion, so that an early return cannot leave the view pointing
    // at a destroyed state.
    FFAppStateView::install(nullptr);
    ASSERT_NE(object, nullptr) << host.warnings().join(u'\n').toStdString();
    EXPECT_EQ(object->property("empresa").toString(), QStringLiteral("emp-9"));
    EXPECT_TRUE(object->property("sessao").toBool());
    EXPECT_TRUE(object->property("login").toBool());
    EXPECT_FALSE(object->property("checkin").toBool());
    EXPECT_FALSE(object->property("token").toBool());
    EXPECT_TRUE(host.warnings().isEmpty()) << host.warnings().join(u'\n').toStdString();
}

} // namespace
} // namespace pdv
