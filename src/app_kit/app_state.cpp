#include "app_kit/app_state.h"

#include "infrastructure/platform/key_value_store.h"
#include "infrastructure/platform/secure_storage.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/helpers/session_secret_keys.h"
#include "shared/log/log_service.h"

namespace pdv {

namespace {

const QString &kAuthToken = SessionSecretKeys::authToken;
const QString &kUsername = SessionSecretKeys::username;
const QString &kPassword = SessionSecretKeys::password;
const QString kEmpresaId = QStringLiteral("ff_empresaId");
const QString kPhysicalIdentifier = QStringLiteral("ff_physicalIdentifier");
const QString kLastLogin = QStringLiteral("ff_lastLogin");
const QString kLastCheckin = QStringLiteral("ff_lastCheckin");

// Only the key is ever logged: the values include credentials.
QCoro::Task<> logWriteFailure(QCoro::Task<> write, QString key) {
    bool failed = false;
    try {
        co_await std::move(write);
    } catch (...) {
        failed = true;
    }
    if (failed) LogService::w(QStringLiteral("(APP STATE) Não foi possível gravar ") + key);
}

} // namespace

FFAppState::FFAppState(SecureStorage &secureStorage) : m_secure(secureStorage) {}

FFAppState::~FFAppState() = default;

QCoro::Task<> FFAppState::initializePersistedState(std::unique_ptr<KeyValueStore> prefs) {
    if (!prefs) throw StateError(QStringLiteral("Preferências indisponíveis"));
    if (auto *settings = dynamic_cast<SettingsKeyValueStore *>(prefs.get());
        settings && settings->status() != QSettings::NoError) {
        throw StateError(QStringLiteral("Não foi possível abrir as preferências do terminal"));
    }
    m_prefs = std::move(prefs);
    restoreText(kEmpresaId, m_empresaId);
    restoreText(kPhysicalIdentifier, m_physicalIdentifier);
    restoreTime(kLastLogin, m_lastLogin);
    restoreTime(kLastCheckin, m_lastCheckin);
    // A sign-in stores its time and company here beside its secrets, and signing out clears them all: with
    // neither on record the credential store holds nothing of ours, and it is not opened. On Linux opening
    // it loads the keyring client and its libraries and asks the session bus, at every start of a terminal
    // that waits on its login page.
    if (!signInOnRecord()) co_return;
    co_await restoreSecret(kAuthToken, m_authToken);
    co_await restoreSecret(kUsername, m_username);
    co_await restoreSecret(kPassword, m_password);
}

bool FFAppState::signInOnRecord() const {
    try {
        return m_prefs->getString(kLastLogin).has_value() || !m_empresaId.isEmpty();
    } catch (...) {
        // Unreadable preferences say nothing: the store is read.
        return true;
    }
}

QCoro::Task<> FFAppState::restoreSecret(QString key, QString &target) {
    try {
        const std::optional<QString> stored = co_await m_secure.read(key);
        if (stored) target = *stored;
    } catch (...) {
        // One unreadable value keeps its default; the others are still restored.
    }
}

void FFAppState::restoreText(const QString &key, QString &target) {
    try {
        if (const auto stored = m_prefs->getString(key)) target = *stored;
    } catch (...) {
    }
}

void FFAppState::restoreTime(const QString &key, std::optional<QDateTime> &target) {
    try {
        const auto stored = m_prefs->getString(key);
        if (!stored) return;
        bool ok = false;
        const qint64 ms = stored->toLongLong(&ok);
        if (!ok) return;
        const QDateTime time = QDateTime::fromMSecsSinceEpoch(ms);
        if (time.isValid()) target = time;
    } catch (...) {
    }
}

void FFAppState::writeSecret(const QString &key, const QString &value) {
    detach(logWriteFailure(m_secure.write(key, value), key), QStringLiteral("APP STATE"));
}

void FFAppState::writeText(const QString &key, const QString &value) {
    if (!m_prefs) return; // before start-up restored the state there is no store to write to
    detach(logWriteFailure(m_prefs->setString(key, value), key), QStringLiteral("APP STATE"));
}

void FFAppState::writeTime(const QString &key, const std::optional<QDateTime> &value) {
    if (!m_prefs) return;
    QCoro::Task<> write = value ? m_prefs->setString(key, QString::number(value->toMSecsSinceEpoch())) : m_prefs->remove(key);
    detach(logWriteFailure(std::move(write), key), QStringLiteral("APP STATE"));
}

void FFAppState::setAuthToken(const QString &value) {
    m_authToken = value;
    writeSecret(kAuthToken, value);
}

void FFAppState::setUsername(const QString &value) {
    m_username = value;
    writeSecret(kUsername, value);
}

void FFAppState::setPassword(const QString &value) {
    m_password = value;
    writeSecret(kPassword, value);
}

void FFAppState::setEmpresaId(const QString &value) {
    m_empresaId = value;
    writeText(kEmpresaId, value);
}

void FFAppState::setPhysicalIdentifier(const QString &value) {
    m_physicalIdentifier = value;
    writeText(kPhysicalIdentifier, value);
}

void FFAppState::setLastLogin(const std::optional<QDateTime> &value) {
    m_lastLogin = value;
    writeTime(kLastLogin, value);
}

void FFAppState::setLastCheckin(const std::optional<QDateTime> &value) {
    m_lastCheckin = value;
    writeTime(kLastCheckin, value);
}

} // namespace pdv
