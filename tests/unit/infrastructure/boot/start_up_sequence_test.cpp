#include "infrastructure/boot/start_up_sequence.h"
#include "shared/helpers/environment.h"
#include "support/run_task.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pdv {
namespace {

class CountingService final : public BootService {
public:
    explicit CountingService(int &runs) : m_runs(runs) {}
    QCoro::Task<> execute() override {
        ++m_runs;
        co_return;
    }
    QString name() const override { return QStringLiteral("CountingService"); }

private:
    int &m_runs;
};

void write(const QString &path, const QByteArray &text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(StartUpSequence, configurationThenStateThenBootAndNothingAfterAFailure) {
    const QTemporaryDir assets;
    write(assets.path() + QStringLiteral("/.env"), "COMPARTILHADOR_SOCKET_IO_URL=http://127.0.0.1:3001\n");
    int bootRuns = 0;
    int stateRestores = 0;
    const BootInitializerList initializers;
    BootServiceList services;
    services.push_back(std::make_unique<CountingService>(bootRuns));
    const auto restore = [&stateRestores]() -> QCoro::Task<> {
        ++stateRestores;
        co_return;
    };

    write(assets.path() + QStringLiteral("/.env.prod"), "POWERSYNC_SERVICE=a\nBACKEND_BASE_URL=b\n");
    const StartUpSequence failing{assets.path(), QStringLiteral("PROD"), restore, initializers, services};
    EXPECT_THROW(test::runTask(runStartUp(failing)), std::runtime_error);
    EXPECT_EQ(stateRestores, 0);
    EXPECT_EQ(bootRuns, 0);

    write(assets.path() + QStringLiteral("/.env.prod"),
          "POWERSYNC_SERVICE=a\nBACKEND_BASE_URL=b\nPOWERSYNC_AUTH_URL=c\nCOMPARTILHADOR_BASE_URL=d\n");
    const StartUpSequence working{assets.path(), QStringLiteral("PROD"), restore, initializers, services};
    test::runTask(runStartUp(working));
    EXPECT_EQ(stateRestores, 1);
    EXPECT_EQ(bootRuns, 1);
    EXPECT_EQ(Environment::get(QStringLiteral("COMPARTILHADOR_SOCKET_IO_URL")), QStringLiteral("http://127.0.0.1:3001"));
}

} // namespace
} // namespace pdv
