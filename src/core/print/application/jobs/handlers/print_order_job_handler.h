#pragma once

#include "core/job/domain/ports/job_handler.h"
#include "core/shared/domain/persistence_location.h"

#include <QString>

#include <functional>
#include <memory>

namespace pdv {

class OrderPrintFacade;
class OrderPrintSyncFacade;
class OrderPrintingJobDbRepository;

/// Prints an order ticket (print_order): the event the table save stored, or, for a finished sale, what
/// the stored sale has not printed yet. Printers that fail are recorded on the event; the job completes.
class PrintOrderJobHandler final : public JobHandler {
public:
    using FacadeFactory = std::function<std::shared_ptr<OrderPrintFacade>(PersistenceLocation)>;
    using SyncFactory = std::function<std::shared_ptr<OrderPrintSyncFacade>(PersistenceLocation)>;
    using EventsFactory = std::function<std::shared_ptr<OrderPrintingJobDbRepository>()>;

    static const QString tag;

    /// Each run builds what it needs afresh through the factories.
    PrintOrderJobHandler(FacadeFactory makeFacade, SyncFactory makeSync, EventsFactory makeLocalEvents);

    [[nodiscard]] QCoro::Task<> call(JobEntity job) override;

private:
    FacadeFactory m_makeFacade;
    SyncFactory m_makeSync;
    EventsFactory m_makeLocalEvents;
};

} // namespace pdv
