#pragma once

#include "core/fiscal/domain/entities/resumo_fiscal_entity.h"
#include "core/pagamento/infra/models/pagamento_row.h"
#include "core/pessoa/infra/models/cliente_row.h"
#include "core/pessoa/infra/models/usuario_pdv_row.h"
#include "core/venda/infra/models/produto_lancado_row.h"
#include "database/local_db/schema/taxa_lancada.h"
#include "database/local_db/schema/venda.h"

#include <optional>
#include <vector>

namespace pdv {

/// A stored sale with every row it holds or names, as the sale repositories read it, from the local
/// database or from the table-sharing server. Lines, fees and payments come in the order read, removed
/// and cancelled ones included when the repository handed them in.
struct VendaRow {
    VendaData venda{};
    std::vector<ProdutoLancadoRow> produtosLancados{};
    UsuarioPdvRow ultimoResponsavel{};
    UsuarioPdvRow abertoPor{};
    std::optional<UsuarioPdvRow> canceladoPor{};
    std::optional<ClienteRow> cliente{};
    std::optional<ResumoFiscalEntity> resumoFiscal{};
    std::vector<PagamentoRow> pagamentos{};
    std::vector<TaxaLancadaData> taxasLancadas{};
};

} // namespace pdv
