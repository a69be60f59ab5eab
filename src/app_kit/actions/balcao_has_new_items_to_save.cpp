/*
 * Turns the counter sale on the screen into its domain entity and lets a use case built on the
 * context's databases say whether it holds something still to save.
 */
#include "app_kit/actions/balcao_has_new_items_to_save.h"

#include "core/balcao/application/mappers/venda_balcao_mapper.h"
#include "core/balcao/application/use_cases/balcao_queries.h"
#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/balcao/factories/make_balcao_use_cases.h"
#include "shared/log/log_service.h"

namespace pdv {

QCoro::Task<bool> balcaoHasNewItemsToSave(VendaActionsContext context, VendaEntityStruct venda) {
    try {
        VendaBalcaoEntity balcao = VendaBalcaoMapper::fromStruct(venda, context.clock);
        const std::shared_ptr<BalcaoHasNewItemsToSave> useCase = makeBalcaoHasNewItemsToSave(*context.databases);
        QCoro::Task<bool> asking = useCase->execute(std::move(balcao));
        const bool has = co_await std::move(asking);
        co_return has;
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(BALCAO): balcaoHasNewItemsToSave falhou"), e);
        // Rethrown because a bool has no room for a failure: answering false would read as nothing
        // to save.
        throw;
    }
}

} // namespace pdv
