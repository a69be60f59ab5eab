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
/// A receipt that fails is not printed again by the job: it waits in the failed-print banner, where the
/// operator prints it again. So does one whose run a stop cut (marked in its payload when it is taken
/// up, see PrintCheckoutJobFactory::interrompida): it may have come out already, so it is never sent again by the job.
class PrintCheckoutJobHandler final : public JobHandler {
public:
    using FacadeFactory = std::function<std::shared_ptr<CheckoutPrintFacade>()>;
    using VendasFactory = std::function<std::shared_ptr<VendaLocalOrRemoteRepository>(PersistenceLocation)>;

    static const QString tag;

    PrintCheckoutJobHandler(FacadeFactory makeFacade, VendasFactory makeVendas);

    /// A job marked as cut fails at once ("Impressão do comprovante interrompida por uma parada"),
    /// printing nothing.
    [[nodiscard]] QCoro::Task<> call(JobEntity job) override;
    /// The receipt of a job that ends failed waits in the failed-print banner, unless it already does; one
    /// that no printer could take (ComprovanteSemImpressoraError) is told to the cashier instead
    /// (ComprovanteNaoImpressoEvent), once, as the job ends.
    [[nodiscard]] QCoro::Task<> onFailure(JobEntity job, std::exception_ptr error) override;

private:
    struct Recibo;
    [[nodiscard]] QCoro::Task<Recibo> recibo(JobEntity job);

    FacadeFactory m_makeFacade;
    VendasFactory m_makeVendas;
};

} // namespace pdv
