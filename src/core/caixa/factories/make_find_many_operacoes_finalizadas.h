#pragma once

#include "core/caixa/application/use_cases/find_many_operacoes_finalizadas.h"

#include <memory>

namespace pdv {

/// A new FindManyOperacoesFinalizadas over a gateway of its own.
[[nodiscard]] std::shared_ptr<FindManyOperacoesFinalizadas> makeFindManyOperacoesFinalizadas();

} // namespace pdv
