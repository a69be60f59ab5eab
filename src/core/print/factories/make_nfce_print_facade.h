#pragma once

#include "core/fiscal/factories/make_fiscal_use_cases.h"

#include <memory>

namespace pdv {

class AppDatabaseSource;
class Clock;
class NfcePrintFacade;

/// The NFC-e print over a new fiscal gateway (the session's token of this moment) and the company of the
/// open database; the database service's StateError while none is open. The clock (the system's when none
/// is given) must outlive the facade.
[[nodiscard]] std::shared_ptr<NfcePrintFacade> makeNfcePrintFacade(const AppDatabaseSource &databases,
                                                                   const Clock *clock = nullptr,
                                                                   const FiscalHttpClientFactory &plain = {});

} // namespace pdv
