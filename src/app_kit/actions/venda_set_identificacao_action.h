#pragma once

#include "backend/schema/structs/venda_structs.h"

#include <QString>
#include <qcorotask.h>

namespace pdv {

class Clock;

/// The sale with the identification the operator typed. Nothing is stored; a failure is logged and thrown
/// again.
[[nodiscard]] QCoro::Task<VendaEntityStruct> vendaSetIdentificacaoAction(const Clock &clock, VendaEntityStruct venda,
                                                                         QString identificacao);

} // namespace pdv
