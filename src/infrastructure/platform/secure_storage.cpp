/*
 * Keeps secrets under a key, either in a map or through QtKeychain jobs. Each keychain operation
 * builds a job, awaits its finished signal and then sorts the outcome: success, no such entry, a
 * refusal that is thrown, or no store on the machine. In the last case the object switches to its
 * in-memory store for good, and the operation that found this out is completed there, so its
 * caller sees no error.
 */
#include "infrastructure/platform/secure_storage.h"

#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

#include <qt6keychain/keychain.h>
#include <qcorosignal.h>

#include <memory>

#if defined(Q_OS_LINUX)
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#endif

namespace pdv {

QCoro::Task<std::optional<QString>> InMemorySecureStorage::read(QString key) {
    const auto it = m_values.find(key);
    if (it == m_values.end()) co_return std::nullopt;
    // A copy: QCoro moves from whatever co_return is handed.
    const std::optional<QString> value = it->second;
    co_return value;
}

QCoro::Task<> InMemorySecureStorage::write(QString key, QString value) {
    m_values[key] = std::move(value);
    co_return;
}

QCoro::Task<> InMemorySecureStorage::remove(QString key) {
    m_values.erase(key);
    co_return;
}

namespace {

using JobPtr = std::unique_ptr<QKeychain::Job, void (*)(QKeychain::Job *)>;

// Jobs delete themselves after finishing by default; that is turned off because the error and the
// text are read after the wait. The deleter uses deleteLater, since the coroutine may resume
// inside the job's own finished signal, where a direct delete would destroy the sender.
JobPtr own(QKeychain::Job *job) {
    job->setAutoDelete(false);
    return JobPtr(job, [](QKeychain::Job *j) { j->deleteLater(); });
}

// Returns normally whether the job succeeded or failed, so the caller must look at job.error().
// The job is held by reference and has to stay alive in the caller's frame until this task ends.
QCoro::Task<> run(QKeychain::Job &job) {
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
}

// The error text names the key only: a secret never reaches a message.
[[noreturn]] void throwStoreFailure(const QKeychain::Job &job, const QString &key) {
    throw InternalError(QStringLiteral("Falha no armazenamento seguro (") + key + QStringLiteral("): ") +
                        job.errorString());
}

// Whether the failure says that no credential store runs on this machine, rather than that the
// store refused the operation.
bool noStoreRuns(const QKeychain::Job &job) {
    if (job.error() == QKeychain::NoBackendAvailable) return true;
#if defined(Q_OS_LINUX)
    // Without a session bus, or with neither Secret Service nor KWallet on it, QtKeychain reports a
    // generic error.
    if (job.error() != QKeychain::OtherError) return false;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // With no bus to ask, neither service can be reached, so this counts as no store.
    if (!bus.isConnected() || !bus.interface()) return true;
    const QStringList running = bus.interface()->registeredServiceNames().value();
    // A service that D-Bus can start on demand counts as present even when it isn't running. With
    // only org.kde.kwalletd6 startable, the result is false and the caller throws instead of
    // moving secrets to memory.
    const QStringList startable = bus.interface()->activatableServiceNames().value();
    for (const QString &service : {QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd5"),
                                   QStringLiteral("org.kde.kwalletd6")}) {
        if (running.contains(service) || startable.contains(service)) return false;
    }
    return true;
#else
    return false;
#endif
}

} // namespace

KeychainSecureStorage::KeychainSecureStorage(QString service) : m_service(std::move(service)) {}

void KeychainSecureStorage::fallBackToMemory() {
    // Operations that overlap can each find the store absent; this test keeps the warning to one.
    // The flag is never set back, so later calls don't try the keychain again.
    if (m_memoryOnly) return;
    m_memoryOnly = true;
    LogService::w(QStringLiteral("(SECURE STORAGE) nenhum cofre de credenciais disponível; "
                                 "segredos ficam só na memória até o programa fechar"));
}

QCoro::Task<std::optional<QString>> KeychainSecureStorage::read(QString key) {
    if (!m_memoryOnly) {
        const JobPtr job = own(new QKeychain::ReadPasswordJob(m_service));
        auto &reading = static_cast<QKeychain::ReadPasswordJob &>(*job);
        reading.setKey(key);
        co_await run(reading);
        if (reading.error() == QKeychain::NoError) co_return reading.textData();
        // A missing entry is an ordinary answer, not a failure, as in the in-memory store.
        if (reading.error() == QKeychain::EntryNotFound) co_return std::nullopt;
        if (!noStoreRuns(reading)) throwStoreFailure(reading, key);
        fallBackToMemory();
    }
    // Reached at once when memory is already in use, or straight after the switch; a key not
    // written to memory since then reads as nothing.
    co_return co_await m_memory.read(std::move(key));
}

QCoro::Task<> KeychainSecureStorage::write(QString key, QString value) {
    if (!m_memoryOnly) {
        const JobPtr job = own(new QKeychain::WritePasswordJob(m_service));
        auto &writing = static_cast<QKeychain::WritePasswordJob &>(*job);
        writing.setKey(key);
        // Copied, not moved: the value is still needed below if the write has to go to memory.
        writing.setTextData(value);
        co_await run(writing);
        if (writing.error() == QKeychain::NoError) co_return;
        if (!noStoreRuns(writing)) throwStoreFailure(writing, key);
        fallBackToMemory();
    }
    co_await m_memory.write(std::move(key), std::move(value));
}

QCoro::Task<> KeychainSecureStorage::remove(QString key) {
    if (!m_memoryOnly) {
        const JobPtr job = own(new QKeychain::DeletePasswordJob(m_service));
        auto &deleting = static_cast<QKeychain::DeletePasswordJob &>(*job);
        deleting.setKey(key);
        co_await run(deleting);
        // Removing a key that isn't there succeeds, which matches erase on the in-memory map.
        if (deleting.error() == QKeychain::NoError || deleting.error() == QKeychain::EntryNotFound) co_return;
        if (!noStoreRuns(deleting)) throwStoreFailure(deleting, key);
        fallBackToMemory();
    }
    co_await m_memory.remove(std::move(key));
}

} // namespace pdv
