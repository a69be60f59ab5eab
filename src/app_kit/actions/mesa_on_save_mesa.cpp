/*
 * Saves the table through the use case for the place where tables live, then refreshes the cached
 * copy of a shared table. The order matters: a save that throws skips the cache, so the cache
 * doesn't take on a state that was not saved.
 */
#include "app_kit/actions/mesa_on_save_mesa.h"

#include "core/mesa/application/cache/get_cached_venda_mesa.h"
#include "core/mesa/application/mappers/venda_mesa_mapper.h"
#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/mesa/factories/mesa_cache_factories.h"
#include "core/pdv_application/factories/make_on_save_mesa.h"
#include "core/pdv_application/use_cases/on_save_mesa_use_case.h"
#include "shared/log/log_service.h"

namespace pdv {

QCoro::Task<> mesaOnSaveMesa(VendaActionsContext context, VendaEntityStruct venda) {
    try {
        const PersistenceLocation location = localizacaoPorAmbiente();
        auto mesa = std::make_shared<const VendaMesaEntity>(VendaMesaMapper::fromStruct(venda, context.clock));
        const std::shared_ptr<OnSaveMesaUseCase> useCase =
            makeOnSaveMesaUseCase(location, context.databases, context.clock, context.remote);
        QCoro::Task<> saving = useCase->execute(std::move(mesa));
        co_await std::move(saving);
        // A local table skips the cache, and so does a sale without an id, since the id is the key
        // of the cached copy.
        if (location == PersistenceLocation::remote && !venda.id().isEmpty()) {
            const std::shared_ptr<GetCachedVendaMesa> cache = makeCachedVendaMesa(context.databases, context.clock);
            const QString id = venda.id();
            // Writes the struct the screen passed in, not one read back after the save.
            QCoro::Task<> writing = cache->writeThrough(venda, id);
            co_await std::move(writing);
        }
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(MESA): mesaOnSaveMesa falhou"), e);
        throw;
    }
}

} // namespace pdv
