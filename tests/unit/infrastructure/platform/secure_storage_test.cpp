#include "infrastructure/platform/secure_storage.h"
#include "support/run_task.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>

namespace pdv {
namespace {

// Runs only inside the session that tests/integration/keyring/with_keyring.sh starts: a private D-Bus
// session with its own unlocked keyring under a throw-away HOME. Elsewhere it would touch the
// developer's real keyring.
bool insidePrivateKeyringSession() { return qEnvironmentVariable("PDV_KEYRING_SESSION") == QLatin1String("1"); }

TEST(KeychainSecureStorageReal, keepsReadsAndRemovesASecretInTheRunningStore) {
    if (!insidePrivateKeyringSession()) GTEST_SKIP() << "roda só dentro de with_keyring.sh";

    // A service name of its own per run, so a leftover entry can't answer for this one.
    KeychainSecureStorage storage(QStringLiteral("pdv-teste-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QString secret = QStringLiteral("segredo-") + QUuid::createUuid().toString(QUuid::WithoutBraces);

    EXPECT_EQ(test::runTask(storage.read(QStringLiteral("ff_authToken"))), std::nullopt);
    test::runTask(storage.write(QStringLiteral("ff_authToken"), secret));
    ASSERT_FALSE(storage.memoryOnly()) << "o cofre de credenciais da sessão não respondeu";
    EXPECT_EQ(test::runTask(storage.read(QStringLiteral("ff_authToken"))), secret);

    // A fresh instance reads what the store kept, not what the first one remembers.
    KeychainSecureStorage again(storage.service());
    EXPECT_EQ(test::runTask(again.read(QStringLiteral("ff_authToken"))), secret);

    // The keyring files under the session's HOME never hold the secret in the clear.
    QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly)) continue;
        EXPECT_FALSE(file.readAll().contains(secret.toUtf8())) << file.fileName().toStdString();
    }

    test::runTask(again.remove(QStringLiteral("ff_authToken")));
    EXPECT_EQ(test::runTask(storage.read(QStringLiteral("ff_authToken"))), std::nullopt);
    EXPECT_FALSE(storage.memoryOnly());
}

} // namespace
} // namespace pdv
