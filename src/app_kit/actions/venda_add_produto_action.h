#pragma once

#include "backend/schema/structs/action_result_structs.h"
#include "backend/schema/structs/menu_structs.h"
#include "backend/schema/structs/pessoa_structs.h"

#include <qcorotask.h>

namespace pdv {

class Clock;

/// One unit of the product launched now by the user, appended to the sale: the new sale and the new line.
/// Nothing is stored; a failure is logged and thrown again.
[[nodiscard]] QCoro::Task<AddProdutoOutputStruct> vendaAddProdutoAction(const Clock &clock, VendaEntityStruct venda,
                                                                        ProdutoEntityStruct produto,
                                                                        UsuarioPdvEntityStruct usuario);

} // namespace pdv
