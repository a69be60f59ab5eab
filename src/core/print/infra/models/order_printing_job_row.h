#pragma once

#include "database/local_db/schema/printing_jobs.h"

#include <vector>

namespace pdv {

/// A stored line of an order-print event with its complement and note rows.
struct ProdutoPrintingRow {
    ProdutoPrintingData produto;
    std::vector<ComplementoPrintingData> complementos;
    std::vector<ObservacaoProdutoPrintingData> observacoes;
};

/// A stored order-print event with its lines.
struct OrderPrintingJobRow {
    OrderPrintingJobData job;
    std::vector<ProdutoPrintingRow> produtos;
};

} // namespace pdv
