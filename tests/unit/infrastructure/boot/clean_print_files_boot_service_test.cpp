/*
 * Runs the clean-up of printed files against a real temporary folder while a virtual clock
 * supplies the present moment. The fixture creates a file, fixes its modification time and then
 * moves the clock forward, so the file's age is exact and no test waits. Files have to be written
 * before the run, because the run sets the clock and executes a new service. The tests then look
 * at the disk to see what was kept, deleted or created.
 */
#include "infrastructure/boot/services/clean_print_files_boot_service.h"
#include "shared/async/virtual_time.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>

namespace pdv {
namespace {

class CleanPrintFiles : public ::testing::Test {
protected:
    // Every file is stamped at this moment; the clock is then set to its age.
    const QDateTime stamp = QDateTime::fromMSecsSinceEpoch(1'767'225'600'000);
    QTemporaryDir support;
    VirtualTime time{stamp};

    QString printsDir() const { return support.path() + QStringLiteral("/prints"); }

    void writeFile(const QString &relative) const {
        const QString path = printsDir() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\x1b@");
        file.flush(); // a write flushed later would move the time again
        ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }

    bool exists(const QString &relative) const { return QFileInfo::exists(printsDir() + QLatin1Char('/') + relative); }

    // Errors of the service pass out through runTask, which lets the last test expect an exception
    // here.
    void runAt(qint64 ageMs) {
        time.setNow(stamp.addMSecs(ageMs));
        CleanPrintFilesBootService service(FilePrintStoragePolicy(support.path()), time);
        test::runTask(service.execute());
    }
};

TEST_F(CleanPrintFiles, deletesOnlyFilesOlderThanFiveMinutes) {
    struct Case {
        qint64 ageMs;
        bool kept;
    };
    // The limit itself is kept: 300,000 ms is exactly five minutes, and 300,001 ms is already
    // deleted. The file is written again on each pass, since the second pass removes it.
    for (const Case c : {Case{300'000, true}, Case{300'001, false}, Case{10'000, true}}) {
        SCOPED_TRACE(c.ageMs);
        writeFile(QStringLiteral("tovra_print_1.bin"));
        runAt(c.ageMs);
        EXPECT_EQ(exists(QStringLiteral("tovra_print_1.bin")), c.kept);
    }
}

TEST_F(CleanPrintFiles, leavesSubfoldersAndTheirFilesAlone) {
    writeFile(QStringLiteral("antigo.bin"));
    writeFile(QStringLiteral("sub/antigo.bin"));
    runAt(3'600'000);
    EXPECT_FALSE(exists(QStringLiteral("antigo.bin")));
    EXPECT_TRUE(exists(QStringLiteral("sub/antigo.bin")));
}

TEST_F(CleanPrintFiles, createsAMissingFolder) {
    ASSERT_FALSE(QFileInfo::exists(printsDir()));
    runAt(0);
    EXPECT_TRUE(QFileInfo(printsDir()).isDir());
}

TEST_F(CleanPrintFiles, skipsBrokenLinksAndDeletesOldLinkedFiles) {
    writeFile(QStringLiteral("alvo.bin"));
    namespace fs = std::filesystem;
    const fs::path prints(printsDir().toStdString());
    fs::create_symlink(prints / "nao-existe.bin", prints / "quebrado.bin");
    runAt(600'000);
    EXPECT_FALSE(exists(QStringLiteral("alvo.bin")));
    // The link itself is examined here, because QFileInfo::exists follows links and would report
    // false for this one even while it is still in place.
    EXPECT_TRUE(fs::is_symlink(prints / "quebrado.bin"));
}

TEST_F(CleanPrintFiles, aFolderThatCantBeListedEndsStartUp) {
    // A plain file where the folder should be: nothing can be listed, and start-up must not go on quietly.
    QFile blocker(printsDir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(runAt(0), std::filesystem::filesystem_error);
}

} // namespace
} // namespace pdv
