/*
 * Asks the use case for the open tables' summaries, from the place where tables live, and converts
 * each one to the struct that the screens use.
 */
#include "app_kit/actions/mesa_list_mesas_resumidas.h"

#include "core/mesa/application/use_cases/mesa_queries.h"
#include "core/mesa/domain/models/mesa_resumida_response.h"
#include "shared/log/log_service.h"

namespace pdv {

QCoro::Task<std::vector<MesaResumidaStruct>> mesaListMesasResumidas(VendaActionsContext context) {
    try {
        const std::shared_ptr<ListMesasAbertasResumidas> useCase =
            makeListMesasAbertasResumidas(localizacaoPorAmbiente(), context.databases, context.remote);
        QCoro::Task<std::vector<MesaResumidaResponse>> listing = useCase->execute();
        const std::vector<MesaResumidaResponse> mesas = co_await std::move(listing);
        std::vector<MesaResumidaStruct> out;
        out.reserve(mesas.size());
        for (const MesaResumidaResponse &mesa : mesas) out.push_back(mesa.toStruct());
        co_return out;
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(MESA): mesaListMesasResumidas falhou"), e);
        // The failure must reach the caller: an empty list in its place would look like a place
        // with no open tables.
        throw;
    }
}

} // namespace pdv
