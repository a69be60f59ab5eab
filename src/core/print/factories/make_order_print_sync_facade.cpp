/*
 * Builds the repositories that store order-print events, here and on the table-sharing server, and
 * the facade that works over both. The local ones are bound to the database open at the time of
 * the call; the remote one gets its address and token from the environment and the session on each
 * call.
 */
#include "core/print/factories/make_order_print_sync_facade.h"

#include "core/print/application/services/order_print_sync_facade.h"
#include "core/print/infra/repositories/impressoes_recusadas_db_repository.h"
#include "core/print/infra/repositories/order_printing_job_db_repository.h"
#include "core/print/infra/repositories/printing_jobs_api_repository.h"
#include "core/shared/application/app_database_source.h"
#include "shared/async/clock.h"
#include "shared/helpers/environment.h"
#include "shared/helpers/persisted_app_state.h"
#include "shared/http/auth_retry_http_client.h"
#include "shared/http/network_http_client.h"

namespace pdv {

std::shared_ptr<OrderPrintingJobDbRepository> makeLocalOrderPrintingRepository(const AppDatabaseSource &databases) {
    return std::make_shared<OrderPrintingJobDbRepository>(databases.appDb());
}

std::shared_ptr<ImpressoesRecusadasDbRepository> makeImpressoesRecusadasRepository(const AppDatabaseSource &databases) {
    return std::make_shared<ImpressoesRecusadasDbRepository>(databases.appDb());
}

// Takes ownership of the client given; a null one is replaced by the default before the
// authenticated client wraps it, so the wrapper never receives null.
std::shared_ptr<PrintingJobsApiRepository> makePrintingJobsApiRepository(std::unique_ptr<HttpClient> plain) {
    const QString baseUrl = Environment::get(QStringLiteral("COMPARTILHADOR_BASE_URL"));
    if (!plain) plain = makeDefaultHttpClient();
    return std::make_shared<PrintingJobsApiRepository>(baseUrl, getAuthToken(),
                                                       makeAuthenticatedHttpClient(std::move(plain)));
}

// Both repositories are built whatever the location is, and only the flag passed to the facade
// differs. A remote terminal therefore still needs its local database open, or the call fails
// before the remote repository is made.
std::shared_ptr<OrderPrintSyncFacade> makeOrderPrintSyncFacade(PersistenceLocation location,
                                                               const AppDatabaseSource &databases,
                                                               std::unique_ptr<HttpClient> plain) {
    // Static, so that the clock outlives any facade that keeps a reference to it.
    static const SystemClock clock;
    auto local = makeLocalOrderPrintingRepository(databases);
    auto remote = makePrintingJobsApiRepository(std::move(plain));
    return std::make_shared<OrderPrintSyncFacade>(std::move(local), std::move(remote),
                                                  location == PersistenceLocation::remote, clock);
}

} // namespace pdv
