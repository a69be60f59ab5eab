#pragma once

#include <memory>

namespace pdv {

class AppDatabaseSource;
class Clock;
class OrderPrintDispatcher;

/// The dispatcher over a configuration repository on the open database and the session's company; the
/// database service's StateError "DbServices não foi inicializado. Chame initialize() primeiro." while
/// none is open. Token printers read the logo from the database open when they are served. The source
/// and the clock must outlive the dispatcher (the system clock when none is given).
[[nodiscard]] std::shared_ptr<OrderPrintDispatcher> makeOrderPrintDispatcher(const AppDatabaseSource &databases,
                                                                             const Clock *clock = nullptr);

} // namespace pdv
