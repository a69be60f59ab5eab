/*
 * Hands the table being left to a use case chosen for the place where tables live, which does the
 * clean-up of leaving without a save.
 */
#include "app_kit/actions/mesa_on_back_to_mesas_without_save.h"

#include "core/mesa/application/mappers/venda_mesa_mapper.h"
#include "core/mesa/application/use_cases/on_back_to_mesas_without_save.h"
#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "shared/log/log_service.h"

namespace pdv {

QCoro::Task<> mesaOnBackToMesasWithoutSave(VendaActionsContext context, VendaEntityStruct venda) {
    try {
        VendaMesaEntity mesa = VendaMesaMapper::fromStruct(venda, context.clock);
        const std::shared_ptr<OnBackToMesasWithoutSave> useCase =
            makeOnBackToMesasWithoutSave(localizacaoPorAmbiente(), context.databases, context.clock, context.remote);
        // The entity is moved into the use case, so `mesa` must not be read after this line.
        QCoro::Task<> leaving = useCase->execute(std::move(mesa));
        co_await std::move(leaving);
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(MESA): mesaOnBackToMesasWithoutSave falhou"), e);
        throw;
    }
}

} // namespace pdv
