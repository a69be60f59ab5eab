/*
 * Exercises the two local stores: settings kept in an INI file and secrets kept in the credential
 * store. The settings tests work in a temporary directory and look at one path through the store,
 * a second store object and a plain QSettings. Reads return directly, while writes, removals and
 * clears are tasks that must run to their end before the file is checked.
 */
#include "infrastructure/platform/key_value_store.h"
#include "infrastructure/platform/secure_storage.h"
#include "shared/errors/errors.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pdv {
namespace {

TEST(SettingsKeyValueStore, aWrittenValueIsReadableAtOnceAndOnDiskWhenTheWriteEnds) {
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferencias.ini"));
    {
        // Scoped, so the store is gone before the file is read back by other objects.
        SettingsKeyValueStore store(path);
        EXPECT_EQ(store.getString(QStringLiteral("terminal_id")), std::nullopt);
        auto writing = store.setString(QStringLiteral("terminal_id"), QStringLiteral("t-1"));
        // The write has not been awaited yet, but a read must already return the new value.
        EXPECT_EQ(store.getString(QStringLiteral("terminal_id")), QStringLiteral("t-1"));
        test::runTask(std::move(writing));
        test::runTask(store.setString(QStringLiteral("outra"), QStringLiteral("x")));
        // Written and then removed, so the file check below covers removal as well as writing.
        test::runTask(store.remove(QStringLiteral("outra")));
    }
    const QSettings onDisk(path, QSettings::IniFormat);
    EXPECT_EQ(onDisk.value(QStringLiteral("terminal_id")).toString(), QStringLiteral("t-1"));
    EXPECT_FALSE(onDisk.contains(QStringLiteral("outra")));
    EXPECT_EQ(SettingsKeyValueStore(path).getString(QStringLiteral("terminal_id")), QStringLiteral("t-1"));
}

TEST(SettingsKeyValueStore, clearingEmptiesTheFileForEveryObjectOnIt) {
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferencias.ini"));
    SettingsKeyValueStore store(path);
    // The app state keeps its own object on the same file: it must see the wipe too.
    const SettingsKeyValueStore other(path);
    test::runTask(store.setString(QStringLiteral("terminal_id"), QStringLiteral("t-1")));
    test::runTask(store.setString(QStringLiteral("ff_empresaId"), QStringLiteral("e-1")));
    test::runTask(store.clear());
    // This object existed before the writes and was not cleared itself, so a stale copy of the
    // values would show here.
    EXPECT_EQ(other.getString(QStringLiteral("terminal_id")), std::nullopt);
    EXPECT_TRUE(QSettings(path, QSettings::IniFormat).allKeys().isEmpty());
}

TEST(SettingsKeyValueStore, aFileThatCantBeWrittenFailsTheWrite) {
    const QTemporaryDir dir;
    // A directory where the file should be: the write can't replace it.
    const QString path = dir.filePath(QStringLiteral("preferencias.ini"));
    ASSERT_TRUE(QDir().mkpath(path));
    SettingsKeyValueStore store(path);
    // The failed write reaches the caller as an InternalError.
    EXPECT_THROW(test::runTask(store.setString(QStringLiteral("terminal_id"), QStringLiteral("t-1"))), InternalError);
}

// Runs against the machine's credential store, or in memory where none runs (as in CI).
TEST(KeychainSecureStorage, writesReadsAndRemovesASecret) {
    KeychainSecureStorage storage(QStringLiteral("Tovra PDV testes"));
    const QString key = QStringLiteral("physical_identifier_fallback_teste");
    test::runTask(storage.write(key, QStringLiteral("segredo-1")));
    EXPECT_EQ(test::runTask(storage.read(key)), QStringLiteral("segredo-1"));
    test::runTask(storage.remove(key));
    // A removed secret reads as nullopt, and the test leaves no entry behind under its key.
    EXPECT_EQ(test::runTask(storage.read(key)), std::nullopt);
}

} // namespace
} // namespace pdv
