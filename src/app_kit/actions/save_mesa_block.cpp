/*
 * Saves the table's sale and, once that has ended without an exception, replaces the current route
 * with "AbrirMesas", handing the user over as a query parameter. The router must outlive the save.
 */
#include "app_kit/actions/save_mesa_block.h"

#include "app_kit/actions/mesa_on_save_mesa.h"
#include "app_kit/app_router.h"
#include "app_kit/nav/route_pages.h"

namespace pdv {

QCoro::Task<> saveMesaBlock(VendaActionsContext context, Router &router, VendaEntityStruct venda,
                            UsuarioPdvEntityStruct usuario) {
    QCoro::Task<> saving = mesaOnSaveMesa(context, std::move(venda));
    co_await std::move(saving);
    const Router::QueryParameters query = withoutNulls({{QStringLiteral("usuarioPdv"), usuarioParam(usuario)}});
    router.replaceNamed(QStringLiteral("AbrirMesas"), query);
}

} // namespace pdv
