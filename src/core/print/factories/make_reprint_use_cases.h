#pragma once

#include "core/venda/enums/tipo_venda.h"

#include <memory>

namespace pdv {

class AppDatabaseSource;
class Clock;
class FindManyPrintingJobsUseCase;
class FalhasImpressaoService;
class FindManyReprintLogsUseCase;
class IOrderPrintService;
class ReprintLogDbRepository;
class ReprintOrderJobUseCase;

// Each builds over the open database; while none is open the database service's StateError "DbServices
// não foi inicializado. Chame initialize() primeiro." passes through. The source and the clock (the
// system's when none is given) must outlive what is built.

[[nodiscard]] std::shared_ptr<ReprintLogDbRepository> makeLocalReprintLogRepository(const AppDatabaseSource &databases);
[[nodiscard]] std::shared_ptr<FindManyPrintingJobsUseCase>
makeFindManyPrintingJobsUseCase(const AppDatabaseSource &databases);
[[nodiscard]] std::shared_ptr<FindManyReprintLogsUseCase>
makeFindManyReprintLogsUseCase(const AppDatabaseSource &databases);
/// Token tickets for `isFicha`, else the order ticket, both titled for `tipoVenda`.
[[nodiscard]] std::shared_ptr<IOrderPrintService> makeOrderPrintService(bool isFicha, TipoVenda tipoVenda,
                                                                        const AppDatabaseSource &databases,
                                                                        const Clock *clock = nullptr);
/// Token tickets only for a token group of a counter sale: a table sale's tokens are reprinted as one
/// order ticket.
[[nodiscard]] std::shared_ptr<ReprintOrderJobUseCase> makeReprintOrderJobUseCase(bool isFicha, TipoVenda tipoVenda,
                                                                                 const AppDatabaseSource &databases,
                                                                                 const Clock *clock = nullptr);

/// The failed order prints: sent again with the ticket of their printer's mode, dismissed by a user allowed
/// to reprint.
[[nodiscard]] std::shared_ptr<FalhasImpressaoService> makeFalhasImpressaoService(const AppDatabaseSource &databases,
                                                                               const Clock *clock = nullptr);

} // namespace pdv
