#pragma once

#include "backend/schema/structs/action_result_structs.h"

#include <QString>
#include <qcorotask.h>

namespace pdv {

class Clock;

/// The sale with the customer's CPF or CNPJ. A blank text keeps the very sale passed in ("Documento vazio,
/// mantendo venda sem alterações."); otherwise "Documento atualizado com sucesso." with the new sale. An
/// invalid document's ValidationDomainError is thrown to the caller unlogged, for the field to show; any
/// other failure is logged and answered with success false. Nothing is stored.
[[nodiscard]] QCoro::Task<TryModifyVendaOutputStruct>
vendaPersistDocumentoCpfCnpjAction(const Clock &clock, VendaEntityStruct venda, QString documento);

} // namespace pdv
