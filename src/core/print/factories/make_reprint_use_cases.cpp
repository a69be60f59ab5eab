/*
 * Wires the reprint side of order printing: the stored jobs, the reprint logs, the ticket services
 * and the two services that send a job again. The exported factories build on one another, so a
 * change to one reaches those that call it. Each call makes new objects over the caller's database
 * source, and a null clock is replaced only where a reference is needed.
 */
#include "core/print/factories/make_reprint_use_cases.h"

#include "core/configuracoes/factories/make_configuracoes_repository.h"
#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"
#include "core/empresa/repositories/empresa_db_repository.h"
#include "core/pessoa/application/usuario_pdv_data_provider.h"
#include "core/pessoa/factories/make_usuario_pdv_data_provider.h"
#include "core/print/application/impressora_data_provider.h"
#include "core/print/application/services/falhas_impressao_service.h"
#include "core/print/application/tickets/ficha_print_service.h"
#include "core/print/application/tickets/order_print_service.h"
#include "core/print/application/use_cases/reprint_use_cases.h"
#include "core/print/factories/make_impressora_data_provider.h"
#include "core/print/factories/make_order_print_sync_facade.h"
#include "core/print/infra/repositories/order_printing_job_db_repository.h"
#include "core/print/infra/repositories/reprint_log_db_repository.h"
#include "core/shared/application/app_database_source.h"
#include "shared/async/clock.h"

namespace pdv {

namespace {

const Clock &clockOrSystem(const Clock *clock) {
    // Static, so that services built here can keep the reference after the factory has returned.
    static const SystemClock systemClock;
    return clock != nullptr ? *clock : systemClock;
}

} // namespace

std::shared_ptr<ReprintLogDbRepository> makeLocalReprintLogRepository(const AppDatabaseSource &databases) {
    return std::make_shared<ReprintLogDbRepository>(databases.appDb());
}

std::shared_ptr<FindManyPrintingJobsUseCase> makeFindManyPrintingJobsUseCase(const AppDatabaseSource &databases) {
    return std::make_shared<FindManyPrintingJobsUseCase>(makeLocalOrderPrintingRepository(databases));
}

std::shared_ptr<FindManyReprintLogsUseCase> makeFindManyReprintLogsUseCase(const AppDatabaseSource &databases) {
    return std::make_shared<FindManyReprintLogsUseCase>(makeLocalReprintLogRepository(databases));
}

std::shared_ptr<IOrderPrintService> makeOrderPrintService(bool isFicha, TipoVenda tipoVenda,
                                                          const AppDatabaseSource &databases, const Clock *clock) {
    // Token tickets are given the EmpresaDbRepository, order tickets the configuration repository;
    // tipoVenda goes on unchanged to both.
    if (isFicha) {
        return std::make_shared<FichaPrintService>(tipoVenda, std::make_shared<EmpresaDbRepository>(databases.appDb()),
                                                   clockOrSystem(clock));
    }
    return std::make_shared<OrderPrintService>(tipoVenda, makeConfiguracoesRepository(databases), clockOrSystem(clock));
}

std::shared_ptr<ReprintOrderJobUseCase> makeReprintOrderJobUseCase(bool isFicha, TipoVenda tipoVenda,
                                                                   const AppDatabaseSource &databases,
                                                                   const Clock *clock) {
    // Narrows the flag before the ticket is chosen: true with balcao gives a FichaPrintService,
    // true with another sale type an OrderPrintService. tipoVenda itself isn't altered.
    const bool fichas = isFicha && tipoVenda == TipoVenda::balcao;
    return std::make_shared<ReprintOrderJobUseCase>(
        makeLocalOrderPrintingRepository(databases), makeLocalReprintLogRepository(databases),
        makeImpressoraDataProvider(databases), makeOrderPrintService(fichas, tipoVenda, databases, clock),
        makeUsuarioPdvDataProvider(databases), clockOrSystem(clock));
}

std::shared_ptr<FalhasImpressaoService> makeFalhasImpressaoService(const AppDatabaseSource &databases,
                                                                  const Clock *clock) {
    // The address is taken so that the lambda below copies a pointer and not the source. The
    // lambda runs after this factory has returned, so it reads `databases` and a given `clock` at
    // that later time.
    const AppDatabaseSource *source = &databases;
    return std::make_shared<FalhasImpressaoService>(
        makeLocalOrderPrintingRepository(databases), makeImpressoraDataProvider(databases),
        [source, clock](bool isFicha, TipoVenda tipoVenda) {
            // The flag is passed on as received, without the counter-sale condition of
            // makeReprintOrderJobUseCase: true with another sale type still gives token tickets
            // here.
            return makeOrderPrintService(isFicha, tipoVenda, *source, clock);
        },
        makeUsuarioPdvDataProvider(databases), clockOrSystem(clock), makeImpressoesRecusadasRepository(databases));
}

} // namespace pdv
