#pragma once

// The jobs a sale's finishing, its tickets and a table's release run as, which the harness's screen start
// leaves to the test: an engine over the terminal's app.db with the default handlers, published as the
// process's engine until stopped.

#include "core/job/engine_initializer.h"
#include "core/shared/cache/tovra_app_services.h"
#include "e2e/app_instance.h"
#include "fakes/fixed_database_source.h"
#include "support/run_task.h"

#include <memory>

namespace pdv::test {

class SaleJobs {
public:
    SaleJobs() = default;
    SaleJobs(const SaleJobs &) = delete;
    SaleJobs &operator=(const SaleJobs &) = delete;
    ~SaleJobs() { stop(); }

    void start(AppInstance &app) {
        m_databases = std::make_shared<FixedDatabaseSource>(app.databases().appDb());
        m_engine = std::make_unique<EngineInitializer>(m_clock, m_scheduler, m_databases,
                                                       [this](std::shared_ptr<JobRepository> r) {
                                                           return EngineInitializer::defaultHandlers(std::move(r), m_clock,
                                                                                                     m_databases);
                                                       });
        runTask(m_engine->init(m_databases->appDb()));
    }
    void stop() {
        if (m_engine) m_engine->shutdown();
        m_engine.reset();
        TovraAppServices::setJobEngine(nullptr);
    }

private:
    SystemClock m_clock;
    QtScheduler m_scheduler;
    std::shared_ptr<FixedDatabaseSource> m_databases;
    std::unique_ptr<EngineInitializer> m_engine;
};

} // namespace pdv::test
