#pragma once

#include "backend/schema/structs/action_result_structs.h"

#include <qcorotask.h>

namespace pdv {

class Clock;
class ImpressoraEntityStruct;
class PrintExistentVendaUseCase;

/// The bill of the sale on the screen, on the printer picked: a partial receipt, not a reprint. Answers
/// success true and "Impressão realizada com sucesso"; any failure (a printer off, switched off here, a
/// record that does not map) is logged and answered with success false and "Verifique a conexão com a
/// impressora e tente novamente". The clock is the one the sale's mapping reads.
[[nodiscard]] QCoro::Task<TryBaseOutputStruct>
printerPrintCheckoutFromVendaContext(PrintExistentVendaUseCase &useCase, const Clock &clock, VendaEntityStruct venda,
                                     ImpressoraEntityStruct impressora, bool detalhada);

} // namespace pdv
