// Starts the terminal offscreen on a folder of configuration files and checks how start-up ends.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The two files written here leave out POWERSYNC_AUTH_URL, and the test passes only if the process
// ends by itself with a non-zero code and names that key on stderr.
TEST(StartUp, aMissingRequiredKeyStopsTheTerminalWithItsName) {
    const QTemporaryDir assets;
    const QTemporaryDir home;
    // The file closes when the lambda returns, so its text is on disk before the process starts.
    // ASSERT_TRUE leaves only the lambda, not the test.
    const auto write = [&assets](const char *name, const QByteArray &text) {
        QFile file(assets.path() + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(".env", "COMPARTILHADOR_SOCKET_IO_URL=http://127.0.0.1:3001\n");
    write(".env.prod", "POWERSYNC_SERVICE=http://127.0.0.1:8080\nBACKEND_BASE_URL=http://127.0.0.1:3000\n");

    QProcess pdv;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path()); // keep the terminal's own files out of the real home
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    pdv.setProcessEnvironment(env);
    pdv.start(QStringLiteral(PDV_EXECUTABLE), {QStringLiteral("--assets"), assets.path()});
    // Also false when the program could not be started, not just after 60 seconds.
    ASSERT_TRUE(pdv.waitForFinished(60'000)) << "the terminal did not stop";
    // A crash also ends the process, so the exit code counts only after a normal exit.
    EXPECT_EQ(pdv.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(pdv.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(pdv.readAllStandardError()).contains(QStringLiteral("Variável obrigatória ausente: POWERSYNC_AUTH_URL")));
}

} // namespace
