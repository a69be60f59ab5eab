#pragma once

#include "core/shared/domain/persistence_location.h"

#include <memory>

namespace pdv {

class AppDatabaseSource;
class HttpClient;
class OrderPrintSyncFacade;
class ImpressoesRecusadasDbRepository;
class OrderPrintingJobDbRepository;
class PrintingJobsApiRepository;

/// The local event store over the open database; the database service's StateError "DbServices não foi
/// inicializado. Chame initialize() primeiro." while none is open.
[[nodiscard]] std::shared_ptr<OrderPrintingJobDbRepository>
makeLocalOrderPrintingRepository(const AppDatabaseSource &databases);

/// The refused prints other than order tickets, over the open database; the same StateError while none
/// is open.
[[nodiscard]] std::shared_ptr<ImpressoesRecusadasDbRepository>
makeImpressoesRecusadasRepository(const AppDatabaseSource &databases);

/// The table-sharing server's event store at COMPARTILHADOR_BASE_URL, with the session's token as it is
/// now, over the authenticated client stack around `plain` (the platform's client when none is given).
/// Fails with the environment's StateError when the key is missing.
[[nodiscard]] std::shared_ptr<PrintingJobsApiRepository>
makePrintingJobsApiRepository(std::unique_ptr<HttpClient> plain = nullptr);

/// Both stores, remote exactly when the location is. Fails while the database is closed, and without
/// COMPARTILHADOR_BASE_URL whatever the location.
[[nodiscard]] std::shared_ptr<OrderPrintSyncFacade>
makeOrderPrintSyncFacade(PersistenceLocation location, const AppDatabaseSource &databases,
                         std::unique_ptr<HttpClient> plain = nullptr);

} // namespace pdv
