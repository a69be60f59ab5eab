#pragma once

#include "core/print/application/use_cases/print_encerramento_by_operacao_id_use_case.h"

#include <memory>

namespace pdv {

class AppDatabaseSource;

/// The closing-report print over the cash register's query of one operation; a report its printer did
/// not take is kept in the open database for the failed-print banner (none kept without `databases`).
[[nodiscard]] std::shared_ptr<PrintEncerramentoByOperacaoIdUseCase>
makePrintEncerramentoByOpereacaoId(std::shared_ptr<GetOperacaoByIdUseCase> getOperacao,
                                   const AppDatabaseSource *databases = nullptr);

} // namespace pdv
