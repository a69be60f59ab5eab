#pragma once

#include "core/print/application/use_cases/print_encerramento_by_operacao_id_use_case.h"

#include <memory>

namespace pdv {

/// The closing-report print over the cash register's query of one operation.
[[nodiscard]] std::shared_ptr<PrintEncerramentoByOperacaoIdUseCase>
makePrintEncerramentoByOpereacaoId(std::shared_ptr<GetOperacaoByIdUseCase> getOperacao);

} // namespace pdv
