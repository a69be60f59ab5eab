#pragma once

#include <memory>

namespace pdv {

class AppDatabaseSource;
class CheckoutPrintFacade;
class Clock;

/// The receipt facade over the open database and the session's company; the database service's
/// StateError "DbServices não foi inicializado. Chame initialize() primeiro." while none is open. The
/// contingency block reads GESTOR_BASE_URL from the loaded configuration. The clock (the system's when
/// none is given) must outlive the facade.
[[nodiscard]] std::shared_ptr<CheckoutPrintFacade> makeCheckoutPrintFacade(const AppDatabaseSource &databases,
                                                                           const Clock *clock = nullptr);

} // namespace pdv
