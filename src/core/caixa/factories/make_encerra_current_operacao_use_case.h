#pragma once

#include "core/caixa/application/current_operacao/encerra_current_operacao_use_case.h"

#include <memory>

namespace pdv {

/// A new EncerraCurrentOperacaoUseCase over a gateway of its own.
[[nodiscard]] std::shared_ptr<EncerraCurrentOperacaoUseCase> makeEncerraCurrentOperacaoUseCase();

} // namespace pdv
