#pragma once

#include "core/venda/domain/entities/produto_lancado_entity.h"

#include <QString>
#include <qcorotask.h>

namespace pdv {

class Clock;

/// Adds a free-text note to a launched line, for the kitchen ticket.
class AddObservacaoProdutoUseCase {
public:
    explicit AddObservacaoProdutoUseCase(const Clock &clock) : m_clock(clock) {}

    /// The line with a new note of the trimmed text; the note's and the line's refusals come out of the
    /// awaited task.
    [[nodiscard]] QCoro::Task<ProdutoLancadoEntity> execute(ProdutoLancadoEntity produto, QString texto) const;

private:
    const Clock &m_clock;
};

} // namespace pdv
