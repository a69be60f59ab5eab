#pragma once

#include "core/mesa/factories/make_mesa_use_cases.h"
#include "core/shared/domain/persistence_location.h"

#include <memory>

namespace pdv {

class AppDatabaseSource;
class Clock;
class HttpClient;
class OnSaveMesaUseCase;

/// Everything for the location: the print facades, the table upsert and the sale repository (the
/// table-sharing server's clients for remote unless `remote` gives others), and the pending deletions.
/// Fails while the database is closed. The clock must outlive the use case.
[[nodiscard]] std::shared_ptr<OnSaveMesaUseCase> makeOnSaveMesaUseCase(PersistenceLocation location,
                                                                       std::shared_ptr<const AppDatabaseSource> databases,
                                                                       const Clock &clock,
                                                                       const MesaRemoteFactories &remote = {});

} // namespace pdv
