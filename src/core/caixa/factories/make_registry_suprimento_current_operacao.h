#pragma once

#include "core/caixa/application/current_operacao/registry_suprimento_current_operacao_use_case.h"

#include <memory>

namespace pdv {

/// A new RegistrySuprimentoCurrentOperacaoUseCase over a gateway of its own.
[[nodiscard]] std::shared_ptr<RegistrySuprimentoCurrentOperacaoUseCase> makeRegistrySuprimentoCurrentOperacao();

} // namespace pdv
