#pragma once

#include "backend/schema/structs/action_result_structs.h"
#include "backend/schema/structs/menu_structs.h"

#include <QString>
#include <qcorotask.h>

namespace pdv {

class AppDatabaseSource;
class Clock;

/// One unit of the complement, chosen now through the group, added to the line within the group's maximum
/// read from the menu: "sucesso" with the changed line. Never throws: a refusal is logged and answered with
/// success false and its text. Nothing is stored.
[[nodiscard]] QCoro::Task<TryModifyProdutoLancadoOuputStruct>
vendaAddComplementoAction(const AppDatabaseSource &databases, const Clock &clock, ComplementoEntityStruct complemento,
                          ProdutoLancadoEntityStruct produtoLancado, QString grupoComplementoId);

} // namespace pdv
