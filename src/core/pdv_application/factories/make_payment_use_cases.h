#pragma once

#include "core/mesa/factories/make_mesa_use_cases.h"
#include "core/shared/domain/persistence_location.h"

#include <memory>

namespace pdv {

class AppDatabaseSource;
class CancelPaymentUseCase;
class Clock;
class ConfirmTefPaymentUseCase;
class IPaymentService;
class ProcessPaymentUseCase;

// Each builds its use case afresh for the location the caller decided, over the open database (the
// database service's StateError while none is open). The clock must outlive the use case.

/// `payments` is the acquirer service of this terminal (makePaymentService).
[[nodiscard]] std::shared_ptr<ProcessPaymentUseCase> makeProcessPaymentUseCase(
    PersistenceLocation location, std::shared_ptr<const AppDatabaseSource> databases,
    std::shared_ptr<IPaymentService> payments, const Clock &clock, const MesaRemoteFactories &remote = {});
/// With a new users provider and CanRemoverPagamentoPolicy.
[[nodiscard]] std::shared_ptr<CancelPaymentUseCase> makeCancelPayment(PersistenceLocation location,
                                                                      std::shared_ptr<const AppDatabaseSource> databases,
                                                                      const Clock &clock,
                                                                      const MesaRemoteFactories &remote = {});
[[nodiscard]] std::shared_ptr<ConfirmTefPaymentUseCase> makeConfirmTefPaymentUseCase(
    PersistenceLocation location, const AppDatabaseSource &databases, const MakeRemoteVendaRepository &makeRemote = {});

} // namespace pdv
