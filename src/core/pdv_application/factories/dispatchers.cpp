/*
 * Assembles the dispatchers that save, finalize and cancel a sale. Each is given one use case for
 * counter sales and one for tables, built on the same database source. Nothing is kept between
 * calls, so a change of location takes effect only in a dispatcher built afterwards.
 */
#include "core/pdv_application/factories/dispatchers.h"

#include "core/balcao/application/use_cases/cancela_balcao_use_case.h"
#include "core/balcao/application/use_cases/upsert_venda_balcao_use_case.h"
#include "core/balcao/factories/make_balcao_use_cases.h"
#include "core/mesa/application/use_cases/cancela_mesa_use_case.h"
#include "core/mesa/application/use_cases/upsert_venda_mesa_use_case.h"
#include "core/pdv_application/dispatchers/cancela_venda_dispatcher.h"
#include "core/pdv_application/dispatchers/finalize_venda_dispatcher.h"
#include "core/pdv_application/dispatchers/upsert_venda_dispatcher.h"
#include "core/pdv_application/factories/make_finalize_venda_balcao.h"
#include "core/pdv_application/factories/make_finalize_venda_mesa.h"
#include "core/pdv_application/use_cases/finalize_venda_balcao_use_case.h"
#include "core/pdv_application/use_cases/finalize_venda_mesa_use_case.h"
#include "core/shared/application/app_database_source.h"

namespace pdv {

// The location and the remote factories reach only the table use case. With the remote location,
// for example, the counter use case is built exactly as it is for the local one. The source
// pointer must not be null, as it is dereferenced at once.
std::shared_ptr<UpsertVendaDispatcher> makeUpsertVendaDispatcher(PersistenceLocation location,
                                                                 std::shared_ptr<const AppDatabaseSource> databases,
                                                                 const MesaRemoteFactories &remote) {
    auto balcao = makeUpsertVendaBalcaoUseCase(*databases);
    auto mesa = makeUpsertVendaMesaUseCase(location, databases, remote);
    return std::make_shared<UpsertVendaDispatcher>(std::move(balcao), std::move(mesa));
}

// Both use cases receive the same clock by reference, but again only the table one is told the
// location.
std::shared_ptr<FinalizeVendaDispatcher> makeFinalizeVendaDispatcher(PersistenceLocation location,
                                                                     std::shared_ptr<const AppDatabaseSource> databases,
                                                                     const Clock &clock) {
    auto balcao = makeFinalizeVendaBalcaoUseCase(databases, clock);
    auto mesa = makeFinalizeVendaMesaUseCase(location, databases, clock);
    return std::make_shared<FinalizeVendaDispatcher>(std::move(balcao), std::move(mesa));
}

// There is no location parameter here: the table use case gets only the database source and the
// clock, so a caller cannot pick a store through this factory.
std::shared_ptr<CancelaVendaDispatcher> makeCancelaVendaDispatcher(std::shared_ptr<const AppDatabaseSource> databases,
                                                                   const Clock &clock) {
    auto balcao = makeCancelaBalcaoUseCase(*databases, clock);
    auto mesa = makeCancelaMesaUseCase(databases, clock);
    return std::make_shared<CancelaVendaDispatcher>(std::move(balcao), std::move(mesa));
}

} // namespace pdv
