/*
 * Checks how the terminal id and the machine fingerprint are created, kept and recreated, using
 * in-memory stores in place of the real ones. Both services are called through an "ensure" method
 * that returns the stored value if there is one and otherwise makes and stores a new one, so most
 * tests call it twice or change the store between calls. The fingerprint draws on two stores: the
 * app state holds the finished hash, the secure store the fallback value hashed when the device
 * gives no usable id. The last test covers the global accessors that read whichever app state is
 * installed.
 */
#include "fakes/fake_stores.h"
#include "infrastructure/services/physical_identifier_service.h"
#include "infrastructure/services/terminal_id_service.h"
#include "shared/errors/errors.h"
#include "shared/helpers/persisted_app_state.h"
#include "support/run_task.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QUuid>
#include <gtest/gtest.h>

namespace pdv {
namespace {

QString sha256Hex(const QString &text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

TEST(TerminalIdService, makesOneUuidOnceAndKeepsIt) {
    test::FakeKeyValueStore preferences;
    TerminalIdService service(preferences);
    const QString first = test::runTask(service.ensureTerminalIdExists());
    const QString second = test::runTask(service.ensureTerminalIdExists());
    EXPECT_EQ(first, second);
    const QUuid uuid(first);
    EXPECT_FALSE(uuid.isNull());
    // QUuid::Random is version 4, so an id derived from a name or from the clock would fail here.
    EXPECT_EQ(uuid.version(), QUuid::Random);
    EXPECT_EQ(preferences.getString(QStringLiteral("terminal_id")), first);
}

TEST(TerminalIdService, anEmptyStoredIdIsReplacedAndTheBackOfficesIdReplacesAMadeOne) {
    test::FakeKeyValueStore preferences;
    // The key exists but holds an empty string, which has to count as no id at all.
    test::runTask(preferences.setString(QStringLiteral("terminal_id"), QString()));
    TerminalIdService service(preferences);
    EXPECT_FALSE(test::runTask(service.ensureTerminalIdExists()).isEmpty());
    // From here the assigned id wins: the next ensure call returns it and does not make another
    // UUID.
    test::runTask(service.saveTerminalId(QStringLiteral("term-42")));
    EXPECT_EQ(test::runTask(service.ensureTerminalIdExists()), QStringLiteral("term-42"));
}

TEST(TerminalIdService, aFailingStoreReachesTheCaller) {
    test::FakeKeyValueStore preferences;
    // Making an id includes writing it, so the failed write surfaces as an exception instead of an
    // id that would be lost.
    preferences.failWrites = true;
    TerminalIdService service(preferences);
    EXPECT_THROW(test::runTask(service.ensureTerminalIdExists()), InternalError);
}

class FakeAppState final : public PersistedAppState {
public:
    QString authToken() const override { return {}; }
    QString empresaId() const override { return {}; }
    QString physicalIdentifier() const override { return stored; }
    void setPhysicalIdentifier(const QString &value) override { stored = value; }
    QString stored;
};

// Member order matters: the service is built last because it takes the state, the secure store and
// a lambda over this object. That lambda captures this, so an Identity must stay where it was
// built. It looks up deviceId at each call, which lets a test replace the function after
// construction.
struct Identity {
    FakeAppState state;
    test::FakeSecureStorage secure;
    std::function<QString()> deviceId = [] { return QStringLiteral("MACHINE-GUID-1"); };
    PhysicalIdentifierService service{state, secure, [this] { return deviceId(); }};

    QString fallback() { return test::runTask(secure.read(QStringLiteral("physical_identifier_fallback"))).value_or(QString()); }
};

TEST(PhysicalIdentifierService, fingerprintsByTheDeviceIdOrByTheKeptFallback) {
    struct Case {
        const char *name;
        std::function<QString()> deviceId;
        QString prefix;   // empty: the device id itself is hashed
    };
    // Three outcomes of asking for the device id: a usable one is hashed as "windows:" plus the
    // id, a blank one as "windows:" plus the fallback, and a throwing one as "fallback:" plus the
    // fallback.
    const std::vector<Case> cases{
        {"device id", [] { return QStringLiteral("MACHINE-GUID-1"); }, {}},
        {"blank device id", [] { return QStringLiteral("   "); }, QStringLiteral("windows")},
        {"unreadable device", []() -> QString { throw std::runtime_error("sem WMI"); }, QStringLiteral("fallback")},
    };
    for (const Case &c : cases) {
        Identity id;
        id.deviceId = c.deviceId;
        const QString fingerprint = test::runTask(id.service.ensureExists());
        // Worked out only after ensureExists, because that call is what writes the fallback into
        // the secure store.
        const QString expected = c.prefix.isEmpty() ? sha256Hex(QStringLiteral("windows:MACHINE-GUID-1"))
                                                    : sha256Hex(c.prefix + QLatin1Char(':') + id.fallback());
        EXPECT_EQ(fingerprint, expected) << c.name;
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(fingerprint).hasMatch()) << c.name;
        EXPECT_EQ(id.state.stored, fingerprint) << c.name;
        // A fallback is kept only when it was needed; with a real device id the secure store stays
        // without one.
        EXPECT_EQ(id.fallback().isEmpty(), c.prefix.isEmpty()) << c.name;
    }
}

TEST(PhysicalIdentifierService, theKeptFallbackGivesTheSameFingerprintAgain) {
    Identity id;
    id.deviceId = [] { return QString(); };
    const QString first = test::runTask(id.service.ensureExists());
    id.state.stored.clear();   // the persisted state was lost, the secure store was not
    EXPECT_EQ(test::runTask(id.service.ensureExists()), first);
}

TEST(PhysicalIdentifierService, aStoredFingerprintIsReturnedAsStoredAndBlanksCountAsMissing) {
    Identity id;
    id.state.stored = QStringLiteral("abc");
    EXPECT_EQ(test::runTask(id.service.ensureExists()), QStringLiteral("abc"));
    id.state.stored = QStringLiteral("   ");
    EXPECT_EQ(test::runTask(id.service.ensureExists()), sha256Hex(QStringLiteral("windows:MACHINE-GUID-1")));
}

TEST(PhysicalIdentifierService, aFailingSecureStorePersistsNothingAndTheNextCallTriesAgain) {
    Identity id;
    id.deviceId = [] { return QString(); };
    id.secure.failing = true;
    EXPECT_THROW(test::runTask(id.service.ensureExists()), InternalError);
    EXPECT_TRUE(id.state.stored.isEmpty());
    id.secure.failing = false;
    // SHA-256 gives 32 bytes, written as 64 hex digits.
    EXPECT_EQ(test::runTask(id.service.ensureExists()).size(), 64);
}

TEST(PersistedAppStateAccessors, readTheInstalledStateAfreshAtEachCall) {
    class Session final : public PersistedAppState {
    public:
        QString token;
        QString authToken() const override { return token; }
        QString empresaId() const override { return QStringLiteral("emp-1"); }
        QString physicalIdentifier() const override { return {}; }
        void setPhysicalIdentifier(const QString &) override {}
    } session;
    // Installed by address, so changes to session show through the accessors without installing it
    // again.
    installPersistedAppState(&session);
    EXPECT_EQ(getAuthToken(), QString());   // before any login: empty, not an error
    session.token = QStringLiteral("t1");
    EXPECT_EQ(getAuthToken(), QStringLiteral("t1"));
    EXPECT_EQ(getEmpresaId(), QStringLiteral("emp-1"));
    // Uninstalls the local object before it goes out of scope; without an installed state the
    // accessor throws instead of returning empty.
    installPersistedAppState(nullptr);
    EXPECT_THROW((void)getAuthToken(), StateError);
}

} // namespace
} // namespace pdv
