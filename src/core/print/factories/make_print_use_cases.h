#pragma once

// The closing report's factory takes the cash register's query instead of the database.
#include "core/print/factories/make_print_encerramento_by_operacao_id.h"

#include <memory>

namespace pdv {

class AppDatabaseSource;
class Clock;
class PrintExistentVendaUseCase;
class PrintExtratoUseCase;
class PrintPrinterTestUseCase;

// Each builds over the open database; while none is open the database service's StateError passes
// through. The clock (the system's when none is given) must outlive what is built.

[[nodiscard]] std::shared_ptr<PrintExtratoUseCase> makePrintExtratoUseCase(const AppDatabaseSource &databases,
                                                                           const Clock *clock = nullptr);
[[nodiscard]] std::shared_ptr<PrintExistentVendaUseCase>
makePrintExistentVendaUseCase(const AppDatabaseSource &databases, const Clock *clock = nullptr);
[[nodiscard]] std::shared_ptr<PrintPrinterTestUseCase> makePrintPrinterTestUseCase(const AppDatabaseSource &databases,
                                                                                   const Clock *clock = nullptr);

} // namespace pdv
