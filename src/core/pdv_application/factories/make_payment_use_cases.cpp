/*
 * Wires the payment use cases for one persistence location, local or remote, and hands each back
 * as a fresh shared pointer. Taking and cancelling a payment both get a sale repository and an
 * upsert dispatcher, built from the same location and the same remote factories. Confirming a TEF
 * payment needs the repository alone. Nothing is cached here, so a change of location means
 * building the use case again.
 */
#include "core/pdv_application/factories/make_payment_use_cases.h"

#include "core/pagamento/domain/ports/i_payment_service.h"
#include "core/pdv_application/factories/dispatchers.h"
#include "core/pdv_application/use_cases/payment_use_cases.h"
#include "core/pessoa/domain/policies/user_policies.h"
#include "core/pessoa/factories/make_usuario_pdv_data_provider.h"
#include "core/shared/application/app_database_source.h"
#include "core/venda/domain/ports/venda_local_remote_repository.h"

namespace pdv {

std::shared_ptr<ProcessPaymentUseCase> makeProcessPaymentUseCase(PersistenceLocation location,
                                                                 std::shared_ptr<const AppDatabaseSource> databases,
                                                                 std::shared_ptr<IPaymentService> payments,
                                                                 const Clock &clock, const MesaRemoteFactories &remote) {
    // The repository is built while databases still holds its pointer; the dispatcher on the next
    // line takes that pointer over, so swapping the two lines would dereference a null one.
    auto vendas = makeLocalOrRemoteVendaRepository(location, *databases, remote.makeRemoteRepository);
    auto dispatcher = makeUpsertVendaDispatcher(location, std::move(databases), remote);
    return std::make_shared<ProcessPaymentUseCase>(std::move(dispatcher), std::move(vendas), std::move(payments),
                                                   clock);
}

std::shared_ptr<CancelPaymentUseCase> makeCancelPayment(PersistenceLocation location,
                                                        std::shared_ptr<const AppDatabaseSource> databases,
                                                        const Clock &clock, const MesaRemoteFactories &remote) {
    auto vendas = makeLocalOrRemoteVendaRepository(location, *databases, remote.makeRemoteRepository);
    // Like the repository, the users provider borrows the database source and must come before the
    // move into the dispatcher.
    auto provider = makeUsuarioPdvDataProvider(*databases);
    auto dispatcher = makeUpsertVendaDispatcher(location, std::move(databases), remote);
    return std::make_shared<CancelPaymentUseCase>(std::move(dispatcher), std::move(vendas), std::move(provider),
                                                  std::make_shared<const CanRemoverPagamentoPolicy>(), clock);
}

std::shared_ptr<ConfirmTefPaymentUseCase> makeConfirmTefPaymentUseCase(PersistenceLocation location,
                                                                       const AppDatabaseSource &databases,
                                                                       const MakeRemoteVendaRepository &makeRemote) {
    // With no dispatcher to feed, a plain reference to the source is enough and no shared
    // ownership is asked of the caller.
    return std::make_shared<ConfirmTefPaymentUseCase>(makeLocalOrRemoteVendaRepository(location, databases, makeRemote));
}

} // namespace pdv
