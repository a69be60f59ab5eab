#pragma once

#include "database/local_db/schema/pagamento.h"

namespace pdv {

/// A stored payment means with the fiscal form it names.
struct MeioPagamentoRow {
    MeioPagamentoData meioPagamento{};
    FormaPagamentoFiscalData formaPagamentoFiscal{};

    bool operator==(const MeioPagamentoRow &) const = default;
};

} // namespace pdv
