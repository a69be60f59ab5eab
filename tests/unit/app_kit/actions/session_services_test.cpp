// The session services as the app wires them: what a logout leaves of the session in memory and on disk.
#include "app_kit/actions/session_actions.h"
#include "app_kit/app_state.h"
#include "infrastructure/platform/key_value_store.h"
#include "infrastructure/platform/secure_storage.h"
#include "shared/async/virtual_time.h"
#include "support/run_task.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pdv {
namespace {

TEST(SessionServicesLogout, theLogoutForgetsEverySessionValueInMemoryAndInStorage) {
    QTemporaryDir dir;
    const QString ini = dir.path() + QStringLiteral("/preferencias.ini");
    // One secure storage object and one ini path serve both app states below, so whatever the
    // first state leaves behind on either side is there for the second to load.
    InMemorySecureStorage secure;
    VirtualTime time;
    FFAppState state(secure);
    test::runTask(state.initializePersistedState(std::make_unique<SettingsKeyValueStore>(ini)));
    state.setAuthToken(QStringLiteral("token"));
    state.setUsername(QStringLiteral("ana"));
    state.setPassword(QStringLiteral("1234"));
    state.setEmpresaId(QStringLiteral("e1"));
    state.setLastLogin(QDateTime::currentDateTimeUtc());
    state.setLastCheckin(QDateTime::currentDateTimeUtc());

    // The two null collaborators and the empty last argument are enough because only the stored
    // username and the forget step are used here, and both work on the app state passed in.
    const auto session = makeSessionServices(nullptr, time, nullptr, state, {});
    // Read before the logout, so that the empty username at the end means it was forgotten and not
    // that the services never saw it.
    EXPECT_EQ(session->storedUsername(), QStringLiteral("ana"));
    session->logoutSteps().forgetSession();

    EXPECT_EQ(state.authToken(), QString());
    EXPECT_EQ(state.username(), QString());
    EXPECT_EQ(state.password(), QString());
    EXPECT_EQ(state.empresaId(), QString());
    EXPECT_FALSE(state.lastLogin().has_value());
    EXPECT_FALSE(state.lastCheckin().has_value());
    EXPECT_EQ(session->storedUsername(), QString()) << "onboarding opens empty after a logout";

    // A restart finds nothing either.
    test::drainEvents();
    // A second state over the same storage stands for the restart: it holds nothing in memory, so
    // what it reports comes from what was stored.
    FFAppState restarted(secure);
    test::runTask(restarted.initializePersistedState(std::make_unique<SettingsKeyValueStore>(ini)));
    EXPECT_EQ(restarted.authToken(), QString());
    EXPECT_EQ(restarted.password(), QString());
    EXPECT_FALSE(restarted.lastLogin().has_value());
}

} // namespace
} // namespace pdv
