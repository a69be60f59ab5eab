#pragma once

#include "core/venda/domain/entities/produto_lancado_entity.h"

#include <QString>
#include <qcorotask.h>

namespace pdv {

/// Rewrites the text of one note of a launched line.
class UpdateObservacaoProdutoUseCase {
public:
    /// The line with the note of the same id given the new text, checked as a new note is; the note's
    /// and the line's refusals come out of the awaited task.
    [[nodiscard]] QCoro::Task<ProdutoLancadoEntity> execute(ProdutoLancadoEntity produto, QString texto,
                                                            ObservacaoProdutoLancadaEntity observacao) const;
};

} // namespace pdv
