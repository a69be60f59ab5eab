#pragma once

#include "core/venda/application/models/complemento_lancado_agrupado_dto.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace pdv {

/// One row of a grouped bill or summary receipt: equal launched lines of one product, folded.
struct ProdutoLancadoAgrupadoDto {
    QString nome{};
    double quantidade = 0;   // summed over the lines
    double valorUnitario = 0;
    double valorTotal = 0;   // the lines' final values, summed
    bool lancadoPreviamente = false;
    std::vector<ComplementoLancadoAgrupadoDto> complementos{};
    QStringList observacoes{};   // the first line's notes, normalised and upper-cased
};

} // namespace pdv
