#pragma once

#include "core/shared/domain/persistence_location.h"

#include <memory>

namespace pdv {

class AppDatabaseSource;
class Clock;
class FinalizeVendaMesaUseCase;

/// Over the open database, the session's company and the loaded terminal context; the database
/// service's StateError while none is open. The clock must outlive the use case.
[[nodiscard]] std::shared_ptr<FinalizeVendaMesaUseCase>
makeFinalizeVendaMesaUseCase(PersistenceLocation location, std::shared_ptr<const AppDatabaseSource> databases,
                             const Clock &clock);

} // namespace pdv
