#pragma once

#include "core/caixa/application/current_operacao/registry_sangria_current_operacao_use_case.h"

#include <memory>

namespace pdv {

/// A new RegistrySangriaCurrentOperacaoUseCase over a gateway of its own.
[[nodiscard]] std::shared_ptr<RegistrySangriaCurrentOperacaoUseCase> makeRegistrySangriaCurrentOperacao();

} // namespace pdv
