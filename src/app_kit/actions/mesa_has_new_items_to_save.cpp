/*
 * Maps the table on the screen to its domain entity and passes it to a use case chosen for the
 * place where tables live, which answers whether something is unsaved.
 */
#include "app_kit/actions/mesa_has_new_items_to_save.h"

#include "core/mesa/application/mappers/venda_mesa_mapper.h"
#include "core/mesa/application/use_cases/mesa_queries.h"
#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "shared/log/log_service.h"

namespace pdv {

QCoro::Task<bool> mesaHasNewItemsToSave(VendaActionsContext context, VendaEntityStruct venda) {
    try {
        VendaMesaEntity mesa = VendaMesaMapper::fromStruct(venda, context.clock);
        const std::shared_ptr<MesaHasNewItemsToSave> useCase =
            makeMesaHasNewItemsToSave(localizacaoPorAmbiente(), context.databases, context.remote);
        QCoro::Task<bool> asking = useCase->execute(std::move(mesa));
        const bool has = co_await std::move(asking);
        co_return has;
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(MESA): mesaHasNewItemsToSave falhou"), e);
        // Thrown on, because false would tell the caller that nothing would be lost.
        throw;
    }
}

} // namespace pdv
