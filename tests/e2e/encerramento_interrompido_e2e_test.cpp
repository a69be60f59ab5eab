// A cash closing whose terminal dies after the back office closed the register, before the report was
// printed: a process of the app closes the register and is killed while it asks whether to print; the
// next start, as the app starts for real over the same data folder and stored session, offers the report
// and the chosen printer sink receives it once.
#include "e2e/app_instance.h"
#include "e2e/file_secure_storage.h"
#include "support/escpos_decoder.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>

namespace pdv::encerramento_interrompido_e2e_test {
namespace {

using test::AppInstance;
using test::FileSecureStorage;

// What the test hands the process it kills.
constexpr const char *kFolderVariable = "PDV_ENCERRAMENTO_PASTA";
// This variable carries the path of a file with the back office's settings, not the settings
// themselves; the other carries the data folder.
constexpr const char *kEnvironmentVariable = "PDV_ENCERRAMENTO_AMBIENTE";
// Both processes use these bytes: the one to be killed writes them to its standard output, and the
// test searches that output for them.
const QByteArray kAsking = QByteArrayLiteral("ENCERRAMENTO pergunta se imprime\n");

// Either route name counts as the home page. The route is polled for up to 20 seconds, and false
// comes back if neither name appears.
bool onHomePage(AppInstance &app) {
    return QTest::qWaitFor([&] {
        const QString route = app.currentRoute();
        return route == QLatin1String("HomePage") || route == QLatin1String("_initialize");
    }, 20'000);
}

// The store is a file inside the data folder, so two processes given the same folder share one
// session. That is how the second start needs no onboarding.
std::unique_ptr<SecureStorage> storeOf(const QString &folder) {
    return std::make_unique<FileSecureStorage>(folder + QStringLiteral("/cofre.json"));
}

// The process the test kills: from onboarding to the closing's print question, then it waits for the end.
TEST(EncerramentoInterrompidoProcesso, DISABLED_theTerminalThatClosesTheRegister) {
    // The DISABLED_ prefix keeps this out of an ordinary run. If someone runs the disabled tests
    // by hand the variable is empty, and the test stops here with a message.
    const QString folder = qEnvironmentVariable(kFolderVariable);
    ASSERT_FALSE(folder.isEmpty()) << "roda só como processo do teste EncerramentoInterrompido";
    QFile environmentFile(qEnvironmentVariable(kEnvironmentVariable));
    ASSERT_TRUE(environmentFile.open(QIODevice::ReadOnly)) << "sem a configuração do back office";
    test::TerminalMachine machine(folder);
    machine.keyring = storeOf(folder);
    AppInstance app(machine, QString::fromUtf8(environmentFile.readAll()), nullptr, AppInstance::Start::full);
    ASSERT_TRUE(app.booted());
    ASSERT_TRUE(app.shown());
    ASSERT_TRUE(app.accessThroughOnboarding());
    ASSERT_TRUE(app.tapNamed("confirmButton")) << "sem as boas-vindas";
    ASSERT_TRUE(app.waitUntilGone("dialogTitle"));
    // The steps below need the seeded users and printers, so nothing is opened until both tables
    // hold at least two rows.
    ASSERT_TRUE(test::waitUntil([&] {
        return app.count(QStringLiteral("usuario_pdv")) >= 2 && app.count(QStringLiteral("impressora_terminal_map")) >= 2;
    }, 60'000)) << "o seed não chegou ao app.db";
    ASSERT_TRUE(onHomePage(app)) << app.currentRoute().toStdString();
    ASSERT_TRUE(app.settle());
    ASSERT_TRUE(app.openThroughPin(QStringLiteral("Meu\nCaixa"), "MeuCaixa"));
    ASSERT_TRUE(app.tapNamed("encerrarButton"));
    ASSERT_TRUE(app.onRoute("EncerramentoPage"));
    ASSERT_TRUE(app.settle());
    ASSERT_TRUE(app.typeInto("totalField", QStringLiteral("150,00")));
    ASSERT_TRUE(app.tapNamed("confirmarEncerramentoButton"));
    // The question appears once the closing is confirmed and is left unanswered on purpose: the
    // register is closed and nothing has been printed.
    ASSERT_NE(app.waitFor("confirmButton"), nullptr);
    ASSERT_EQ(app.textOf("dialogTitle"), QStringLiteral("Encerramento Concluido. Deseja imprimir?"));
    std::fwrite(kAsking.constData(), 1, size_t(kAsking.size()), stdout);
    // Output to a pipe is held in a buffer, so without the flush the marker could stay in this
    // process while the test waits for it.
    std::fflush(stdout);
    // qWait keeps the event loop running, so the app is alive when it is killed. Ten minutes is
    // well beyond the three that the test waits for the marker.
    QTest::qWait(600'000);
}

// One back office serves both lives of the terminal. The first folder is the terminal's data and
// passes from the killed process to the next start; scratch holds the settings file and what the
// killed process leaves behind.
class EncerramentoInterrompido : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString reason = test::BackOfficePeer::unavailableReason(); !reason.isEmpty()) {
            GTEST_SKIP() << reason.toStdString();
        }
        ASSERT_TRUE(backOffice.started()) << backOffice.output().toStdString();
        ASSERT_TRUE(folder.isValid() && scratch.isValid());
    }

    /// The closings the back office took.
    qsizetype closings() const {
        qsizetype count = 0;
        for (const QJsonValue &value : backOffice.log()) {
            const QJsonObject entry = value.toObject();
            // A closing is a POST whose path ends in /fechamento and whose status is below 300, so
            // one that was refused is not counted.
            if (entry.value(QStringLiteral("method")).toString() == QLatin1String("POST") &&
                entry.value(QStringLiteral("path")).toString().endsWith(QLatin1String("/fechamento")) &&
                entry.value(QStringLiteral("status")).toInt() < 300) {
                ++count;
            }
        }
        return count;
    }
    /// Every job any printer sink kept.
    qsizetype printed() const {
        // Each printer has its own directory and each job is one .bin file in it. A directory that
        // does not exist yet lists nothing and gives 0.
        const QDir sinks(backOffice.dataDir() + QStringLiteral("/impressoras"));
        qsizetype count = 0;
        for (const QString &printer : sinks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            count += QDir(sinks.filePath(printer)).entryList({QStringLiteral("*.bin")}, QDir::Files).size();
        }
        return count;
    }

    test::BackOfficePeer backOffice;
    QTemporaryDir folder;
    QTemporaryDir scratch;
};

TEST_F(EncerramentoInterrompido, theReportOfAClosingLeftUnprintedIsOfferedAtTheNextStartAndPrintedOnce) {
    const QString environmentFile = scratch.filePath(QStringLiteral("ambiente.env"));
    {
        // The inner block closes the file, and so writes it out, before the other process is
        // started to read it.
        QFile file(environmentFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(backOffice.environment().toUtf8());
    }
    QProcess first;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kFolderVariable), folder.path());
    env.insert(QString::fromLatin1(kEnvironmentVariable), environmentFile);
    // What the killed process leaves in its temporary and home folders stays inside the test's own.
    for (const char *name : {"TMPDIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        // A killed process runs no destructors, so its temporary folders stay on disk. Each
        // variable gets its own directory: TMPDIR becomes tmpdir inside scratch.
        const QString path = scratch.filePath(QString::fromLatin1(name).toLower());
        QDir().mkpath(path);
        env.insert(QString::fromLatin1(name), path);
    }
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    first.setProcessEnvironment(env);
    // The process is this same test program, narrowed by the filter to one test; the extra flag is
    // needed because that test is disabled.
    first.setProgram(QCoreApplication::applicationFilePath());
    first.setArguments({QStringLiteral("--gtest_also_run_disabled_tests"),
                        QStringLiteral("--gtest_filter=EncerramentoInterrompidoProcesso.DISABLED_theTerminalThatClosesTheRegister")});
    first.start();
    QByteArray output;
    const bool asking = test::waitUntil([&] {
        // Each read empties the pipe, so the pieces are joined: the marker may arrive split
        // between two reads. The wait also ends if the process exits early, which is why the
        // marker is checked again afterwards.
        output += first.readAllStandardOutput();
        return output.contains(kAsking) || first.state() == QProcess::NotRunning;
    }, 180'000);
    // Picks up what was written between the last read and the moment the process was seen to have
    // ended.
    output += first.readAllStandardOutput();
    ASSERT_TRUE(asking && output.contains(kAsking)) << output.right(6000).toStdString()
                                                    << first.readAllStandardError().right(6000).toStdString();
    // The back office has closed the register and the report is not printed: the terminal dies here.
    first.kill();
    // The next start uses the same data folder, so the first process must be gone before it opens.
    ASSERT_TRUE(first.waitForFinished(30'000));
    // These two counts fix the moment of death: closed once, printed nowhere.
    ASSERT_EQ(closings(), 1);
    ASSERT_EQ(printed(), 0) << "o relatório saiu antes da hora";

    test::TerminalMachine machine(folder.path());
    machine.keyring = storeOf(folder.path());
    AppInstance app(machine, backOffice.environment(), nullptr, AppInstance::Start::full);
    ASSERT_TRUE(app.booted());
    ASSERT_TRUE(app.shown());
    ASSERT_TRUE(onHomePage(app)) << app.currentRoute().toStdString();
    ASSERT_NE(app.waitFor("confirmButton"), nullptr) << "o relatório não foi oferecido";
    const QString offer = app.textOf("dialogTitle");
    // Only the start and the end of the message are compared, since what stands between them is
    // not fixed by the test.
    EXPECT_TRUE(offer.startsWith(QStringLiteral("O relatório do fechamento de caixa de "))) << offer.toStdString();
    EXPECT_TRUE(offer.endsWith(QStringLiteral(" não foi impresso. Deseja imprimir?"))) << offer.toStdString();
    ASSERT_TRUE(app.tapNamed("confirmButton"));
    ASSERT_NE(app.waitFor("impressoraRow0"), nullptr);
    // The name is read from the row that will be tapped, so the test does not depend on which
    // printer comes first.
    const QString printer = app.find(QStringLiteral("impressoraRow0"))
                                ->findChild<QQuickItem *>(QStringLiteral("impressoraNome"))
                                ->property("text")
                                .toString();
    ASSERT_FALSE(printer.isEmpty());
    ASSERT_TRUE(app.tapNamed("impressoraRow0"));
    ASSERT_TRUE(app.tapNamed("imprimirButton"));
    ASSERT_TRUE(test::waitUntil([&] { return backOffice.printerJobs(printer).size() == 1; }, 20'000))
        << "o relatório não chegou à impressora " << printer.toStdString();
    QFile job(backOffice.printerJobs(printer).at(0).toObject().value(QStringLiteral("file")).toString());
    ASSERT_TRUE(job.open(QIODevice::ReadOnly));
    const QString report = test::decodeEscPos(job.readAll());
    EXPECT_TRUE(report.contains(QStringLiteral("FECHAMENTO TERMINAL"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Ana Gerente"))) << report.toStdString();
    // Printing the report late must not close the register a second time.
    EXPECT_EQ(closings(), 1) << "o fechamento foi enviado de novo";
    ASSERT_TRUE(app.waitUntilGone("impressoraRow0"));
    // The count covers every printer, so a second copy sent to another one would show here, which
    // the wait on the chosen printer could not tell.
    EXPECT_EQ(printed(), 1);
    for (const QString &w : app.warnings()) ADD_FAILURE() << w.toStdString();
}

} // namespace
} // namespace pdv::encerramento_interrompido_e2e_test
