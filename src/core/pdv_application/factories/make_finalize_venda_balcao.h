#pragma once

#include <memory>

namespace pdv {

class AppDatabaseSource;
class Clock;
class FinalizeVendaBalcaoUseCase;
struct FinalizeVendaLocal;

/// The local stores both finishes write through, over the open database.
[[nodiscard]] FinalizeVendaLocal makeFinalizeVendaLocal(const AppDatabaseSource &databases);

/// Over the open database, the session's company and the loaded terminal context; the database
/// service's StateError while none is open. The clock must outlive the use case.
[[nodiscard]] std::shared_ptr<FinalizeVendaBalcaoUseCase>
makeFinalizeVendaBalcaoUseCase(std::shared_ptr<const AppDatabaseSource> databases, const Clock &clock);

} // namespace pdv
