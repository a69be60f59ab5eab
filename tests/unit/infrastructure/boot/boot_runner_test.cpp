/*
 * Checks how start-up runs its steps and which steps it is given. Recording steps write to one
 * shared log, which runBoot fills as it works through the initializers and then the services, so
 * the log shows order, overlap and where a failure stopped. The last test builds the real lists
 * and compares only their names, without running them.
 */
#include "infrastructure/boot/boot_lists.h"
#include "infrastructure/boot/boot_runner.h"
#include "infrastructure/services/db_services.h"
#include "fakes/fake_stores.h"
#include "shared/async/virtual_time.h"
#include "support/run_task.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using Log = std::vector<QString>;

// A step that records when it starts and ends, waits once on the event loop, and may throw.
class RecordingInitializer final : public BootInitalizer {
public:
    // The log is held by reference and shared by the steps of a test, so it must outlive them.
    RecordingInitializer(QString name, Log &log, bool fails = false) : m_name(std::move(name)), m_log(log), m_fails(fails) {}
    QCoro::Task<> init() override {
        m_log.push_back(m_name + QStringLiteral(" start"));
        // Even a zero sleep suspends the step. If runBoot did not wait for a, "b start" would be
        // logged before "a end".
        co_await m_time.sleep(std::chrono::milliseconds(0));
        // Throws after the start entry and before the end entry, so a failed step leaves only its
        // start in the log.
        if (m_fails) throw std::runtime_error("banco indisponível");
        m_log.push_back(m_name + QStringLiteral(" end"));
    }
    QString name() const override { return m_name; }

private:
    QString m_name;
    Log &m_log;
    bool m_fails;
    QtScheduler m_time;
};

class RecordingService final : public BootService {
public:
    RecordingService(QString name, Log &log) : m_name(std::move(name)), m_log(log) {}
    QCoro::Task<> execute() override {
        m_log.push_back(m_name);
        co_return;
    }
    QString name() const override { return m_name; }

private:
    QString m_name;
    Log &m_log;
};

// The initializers finish one by one before the first service runs. Each start is followed
// directly by its own end, which rules out any overlap.
TEST(BootRunner, awaitsEachStepBeforeTheNextInitializersFirst) {
    Log log;
    BootInitializerList initializers;
    initializers.push_back(std::make_unique<RecordingInitializer>(QStringLiteral("a"), log));
    initializers.push_back(std::make_unique<RecordingInitializer>(QStringLiteral("b"), log));
    BootServiceList services;
    services.push_back(std::make_unique<RecordingService>(QStringLiteral("s1"), log));
    services.push_back(std::make_unique<RecordingService>(QStringLiteral("s2"), log));

    test::runTask(runBoot(initializers, services));

    EXPECT_EQ(log, (Log{QStringLiteral("a start"), QStringLiteral("a end"), QStringLiteral("b start"),
                        QStringLiteral("b end"), QStringLiteral("s1"), QStringLiteral("s2")}));
}

// The second of three initializers fails. Its exception must come out of runBoot unchanged in
// type, and neither ouvintes nor the service limpeza may start.
TEST(BootRunner, theFirstFailingStepEndsStartUp) {
    Log log;
    BootInitializerList initializers;
    initializers.push_back(std::make_unique<RecordingInitializer>(QStringLiteral("conectividade"), log));
    initializers.push_back(std::make_unique<RecordingInitializer>(QStringLiteral("banco"), log, true));
    initializers.push_back(std::make_unique<RecordingInitializer>(QStringLiteral("ouvintes"), log));
    BootServiceList services;
    services.push_back(std::make_unique<RecordingService>(QStringLiteral("limpeza"), log));

    EXPECT_THROW(test::runTask(runBoot(initializers, services)), std::runtime_error);
    EXPECT_EQ(log, (Log{QStringLiteral("conectividade start"), QStringLiteral("conectividade end"),
                        QStringLiteral("banco start")}));
}

TEST(BootLists, holdTheStepsInTheirFixedOrder) {
    const VirtualTime time;
    const QTemporaryDir support;
    test::FakeSecureStorage secrets;
    // Only the construction of the steps is exercised, so fakes, a temporary directory and a null
    // last dependency are enough.
    const BootDependencies deps{time, support.path(),
                                std::make_shared<DbServices>(time, std::make_shared<test::FakeKeyValueStore>(), secrets),
                                nullptr};
    Log names;
    for (const auto &step : makeBootInitializers(deps)) names.push_back(step->name());
    for (const auto &step : makeBootServices(deps)) names.push_back(step->name());
    // The names are compared letter by letter, spelling included, with the initializers ahead of
    // the services. Moving, adding or renaming a step means changing this list too.
    EXPECT_EQ(names, (Log{QStringLiteral("InitJobsEngineListenner"), QStringLiteral("InitOnDbReadyListenners"),
                          QStringLiteral("InitConnectivityService"), QStringLiteral("InitPowersyncService"),
                          QStringLiteral("InitApplicationListeners"), QStringLiteral("InitAdquirenteService"),
                          QStringLiteral("CleanPrintFilesBootService"), QStringLiteral("InitCompartilhadorSocketIo")}));
}

} // namespace
} // namespace pdv
