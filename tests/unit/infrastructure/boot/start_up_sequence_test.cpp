/*
 * Checks the order of start-up by having each stage append its name to one shared list. The
 * configuration is loaded first, then the state is restored, the first screen is shown, and the
 * boot services run last. A stage that throws ends the sequence, so the list holds just what was
 * reached. Each case builds its own configuration folder and service list.
 */
#include "infrastructure/boot/start_up_sequence.h"
#include "shared/helpers/environment.h"
#include "support/run_task.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pdv {
namespace {

// What start-up did, in its order.
using Steps = std::vector<QString>;

class SequenceBootStep final : public BootService {
public:
    SequenceBootStep(Steps &steps, bool fails) : m_steps(steps), m_fails(fails) {}
    QCoro::Task<> execute() override {
        // Recorded before the throw, so a failing boot still appears in the steps.
        m_steps.push_back(QStringLiteral("boot"));
        if (m_fails) throw std::runtime_error("a porta do compartilhador está ocupada");
        co_return;
    }
    QString name() const override { return QStringLiteral("SequenceBootStep"); }

private:
    Steps &m_steps;
    bool m_fails;
};

void write(const QString &path, const QByteArray &text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(StartUpSequence, theFirstScreenShowsOnTheStateBeforeTheBootAndNothingFollowsAFailure) {
    // The first case leaves out the last two of these keys; it must throw before any stage is
    // recorded, hence its empty steps.
    const QByteArray complete = "POWERSYNC_SERVICE=a\nBACKEND_BASE_URL=b\nPOWERSYNC_AUTH_URL=c\nCOMPARTILHADOR_BASE_URL=d\n";
    const struct {
        const char *name;
        QByteArray production;
        bool bootFails;
        Steps steps;
        bool throws;
    } cases[] = {
        {"a configuration without a required key", "POWERSYNC_SERVICE=a\nBACKEND_BASE_URL=b\n", false, {}, true},
        {"a start that works", complete, false, {"state", "screen", "boot"}, false},
        {"a boot step failing under the first screen", complete, true, {"state", "screen", "boot"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir assets;
        // This key is only in the common file, so finding it later shows that .env was read as
        // well as the .env.prod chosen by PROD.
        write(assets.path() + QStringLiteral("/.env"), "COMPARTILHADOR_SOCKET_IO_URL=http://127.0.0.1:3001\n");
        write(assets.path() + QStringLiteral("/.env.prod"), c.production);
        Steps steps;
        const BootInitializerList initializers;
        BootServiceList services;
        services.push_back(std::make_unique<SequenceBootStep>(steps, c.bootFails));
        const auto restore = [&steps]() -> QCoro::Task<> {
            steps.push_back(QStringLiteral("state"));
            co_return;
        };
        // The first screen reads the configuration: it is loaded by then.
        QString socketUrlSeen;
        const auto showFirstScreen = [&steps, &socketUrlSeen]() -> QCoro::Task<> {
            steps.push_back(QStringLiteral("screen"));
            socketUrlSeen = Environment::get(QStringLiteral("COMPARTILHADOR_SOCKET_IO_URL"));
            co_return;
        };
        const StartUpSequence sequence{assets.path(), QStringLiteral("PROD"), restore, initializers, services,
                                       showFirstScreen};
        if (c.throws) {
            // One exception type covers both failures: the missing keys and the error thrown by
            // the boot step.
            EXPECT_THROW(test::runTask(runStartUp(sequence)), std::runtime_error);
        } else {
            test::runTask(runStartUp(sequence));
        }
        EXPECT_EQ(steps, c.steps);
        // With no steps the screen never ran, so there is no captured value to compare.
        if (!c.steps.empty()) {
            EXPECT_EQ(socketUrlSeen, QStringLiteral("http://127.0.0.1:3001"));
        }
    }
}

} // namespace
} // namespace pdv
