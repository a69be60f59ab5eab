#pragma once

#include "core/caixa/application/use_cases/get_operacao_by_id_use_case.h"

#include <memory>

namespace pdv {

/// A new GetOperacaoByIdUseCase over a gateway of its own.
[[nodiscard]] std::shared_ptr<GetOperacaoByIdUseCase> makeGetOperacaoByIdUseCase();

} // namespace pdv
