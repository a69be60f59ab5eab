#pragma once

#include "core/venda/domain/entities/produto_lancado_entity.h"

#include <qcorotask.h>

namespace pdv {

/// Takes one note off a launched line.
class RemoveObservacaoProdutoUseCase {
public:
    /// The line without the note of the same id; the line's refusals come out of the awaited task.
    [[nodiscard]] QCoro::Task<ProdutoLancadoEntity> execute(ProdutoLancadoEntity produto,
                                                            ObservacaoProdutoLancadaEntity observacao) const;
};

} // namespace pdv
