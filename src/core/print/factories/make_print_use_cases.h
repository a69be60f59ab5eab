#pragma once

#include <memory>

namespace pdv {

class AppDatabaseSource;
class Clock;
class PrintExtratoUseCase;
class PrintPrinterTestUseCase;

// Each builds over the open database; while none is open the database service's StateError passes
// through. The clock (the system's when none is given) must outlive what is built.

[[nodiscard]] std::shared_ptr<PrintExtratoUseCase> makePrintExtratoUseCase(const AppDatabaseSource &databases,
                                                                           const Clock *clock = nullptr);
[[nodiscard]] std::shared_ptr<PrintPrinterTestUseCase> makePrintPrinterTestUseCase(const AppDatabaseSource &databases,
                                                                                   const Clock *clock = nullptr);

} // namespace pdv
