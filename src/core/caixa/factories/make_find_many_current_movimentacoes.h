#pragma once

#include "core/caixa/application/current_operacao/find_many_current_movimentacoes.h"

#include <memory>

namespace pdv {

/// A new FindManyCurrentMovimentacoes over a gateway of its own.
[[nodiscard]] std::shared_ptr<FindManyCurrentMovimentacoes> makeFindManyCurrentMovimentacoes();

} // namespace pdv
