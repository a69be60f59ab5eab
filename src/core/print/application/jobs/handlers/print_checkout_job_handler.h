#pragma once

#include "core/job/domain/ports/job_handler.h"
#include "core/shared/domain/persistence_location.h"

#include <QString>

#include <functional>
#include <memory>

namespace pdv {

class CheckoutPrintFacade;
class VendaLocalOrRemoteRepository;

/// Prints a finished sale's customer receipt on the terminal's finalization printer (print_checkout).
/// A receipt that fails is not printed again by the job: the operator reprints it from the statement.
class PrintCheckoutJobHandler final : public JobHandler {
public:
    using FacadeFactory = std::function<std::shared_ptr<CheckoutPrintFacade>()>;
    using VendasFactory = std::function<std::shared_ptr<VendaLocalOrRemoteRepository>(PersistenceLocation)>;

    static const QString tag;

    PrintCheckoutJobHandler(FacadeFactory makeFacade, VendasFactory makeVendas);

    [[nodiscard]] QCoro::Task<> call(JobEntity job) override;

private:
    FacadeFactory m_makeFacade;
    VendasFactory m_makeVendas;
};

} // namespace pdv
