#pragma once

#include "backend/schema/structs/pessoa_structs.h"
#include "backend/schema/structs/venda_structs.h"

#include <qcorotask.h>

#include <optional>

namespace pdv {

class Clock;

/// The sale with the client set, or cleared when none is given. Nothing is stored; a failure is logged and
/// thrown again, so the screen keeps its copy.
[[nodiscard]] QCoro::Task<VendaEntityStruct> vendaSetClienteAction(const Clock &clock, VendaEntityStruct venda,
                                                                   std::optional<ClienteEntityStruct> cliente);

} // namespace pdv
