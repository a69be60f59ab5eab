#pragma once

#include "core/fiscal/domain/entities/resumo_fiscal_entity.h"

namespace pdv {

struct ResumoFiscalData;

/// A stored `resumo_fiscal` row as the fiscal summary that sales and the fiscal watch carry. venda_pos_id
/// becomes the sale id (empty when null); venda_gestor_id and ocorrido_em are not carried. A date text that
/// does not parse fails with sql::RowMappingError naming its column.
[[nodiscard]] ResumoFiscalEntity resumoFiscalFromRow(const ResumoFiscalData &row);

} // namespace pdv
