#pragma once

#include "app_kit/actions/venda_actions_context.h"
#include "backend/schema/structs/pessoa_structs.h"

#include <qcorotask.h>

namespace pdv {

class Router;

/// Saves the table as mesaOnSaveMesa does, then goes back to the table list for the user. A failed save
/// reaches the caller and leaves the screen where it is.
[[nodiscard]] QCoro::Task<> saveMesaBlock(VendaActionsContext context, Router &router, VendaEntityStruct venda,
                                          UsuarioPdvEntityStruct usuario);

} // namespace pdv
