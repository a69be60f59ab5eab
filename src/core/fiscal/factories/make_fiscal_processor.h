#pragma once

#include <memory>

namespace pdv {

class AppDatabaseSource;
class Clock;
class FiscalProcessor;

/// A processor over the open database's configuration and local sales; the database service's StateError
/// while none is open. The clock must outlive it.
[[nodiscard]] std::shared_ptr<FiscalProcessor> makeFiscalProcessor(const AppDatabaseSource &databases,
                                                                   const Clock &clock);

} // namespace pdv
