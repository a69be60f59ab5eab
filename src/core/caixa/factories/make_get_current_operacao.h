#pragma once

#include "core/caixa/application/current_operacao/get_current_operacao_use_case.h"

#include <memory>

namespace pdv {

/// A new GetCurrentOperacaoUseCase over a gateway of its own.
[[nodiscard]] std::shared_ptr<GetCurrentOperacaoUseCase> makeGetCurrentOperacao();

} // namespace pdv
