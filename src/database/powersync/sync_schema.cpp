#include "database/powersync/sync_schema.h"

#include "database/local_db/schema/cardapio.h"
#include "database/local_db/schema/complemento_lancado.h"
#include "database/local_db/schema/empresa.h"
#include "database/local_db/schema/endereco.h"
#include "database/local_db/schema/impressora.h"
#include "database/local_db/schema/pagamento.h"
#include "database/local_db/schema/pessoa.h"
#include "database/local_db/schema/preferencias.h"
#include "database/local_db/schema/produto_lancado.h"
#include "database/local_db/schema/resumo_fiscal.h"
#include "database/local_db/schema/taxa_lancada.h"
#include "database/local_db/schema/taxas.h"
#include "database/local_db/schema/venda.h"
#include "database/local_db/schema/venda_pagamento.h"

namespace pdv {

namespace {

SyncColumnType syncType(const sql::ColumnDef &column) {
    const QString type = column.sqlType();
    if (type == QLatin1String("INTEGER")) return SyncColumnType::Integer;
    if (type == QLatin1String("REAL")) return SyncColumnType::Real;
    return SyncColumnType::Text;
}

template <class Table>
SyncTable synced(std::vector<SyncColumn> keptOnlyBySync = {}) {
    const Table table(nullptr);
    SyncTable out{table.info().name(), {}, &table.info()};
    for (const sql::ColumnDef &column : table.columns()) {
        // The sync layer's "id" is implicit, and always text.
        if (column.sqlName != QLatin1String("id")) out.columns.push_back({column.sqlName, syncType(column)});
    }
    for (SyncColumn &column : keptOnlyBySync) out.columns.push_back(std::move(column));
    return out;
}

// The terminal's table descriptions are the columns' one source: a column added there is laid out by the
// sync layer, uploaded, and written into the loopback back office's schema by the build.
std::vector<SyncTable> makeSyncSchema() {
    std::vector<SyncTable> tables{
        synced<TaxaTable>(),
        synced<TaxaTerminalTable>(),
        synced<ImpressoraTable>(),
        synced<ImpressoraTerminalMapTable>(),
        synced<RegiaoTable>(),
        synced<EnderecoTable>(),
        synced<ClienteTable>(),
        synced<PerfilPdvTable>(),
        synced<UsuarioPdvTable>(),
        synced<FormaPagamentoFiscalTable>(),
        synced<MeioPagamentoTable>(),
        synced<PerfilPdvAcessoMeiosPagamentoMapTable>(),
        synced<GrupoProdutosTable>(),
        synced<ProdutoTable>(),
        synced<ComplementoProdutoTable>(),
        synced<GrupoComplementosTable>(),
        synced<ComplementoGrupoComplementosMapTable>(),
        synced<ProdutoGrupoComplementoMapTable>(),
        synced<PagamentoTable>(),
        synced<VendaTable>(),
        synced<ProdutoLancadoTable>(),
        synced<ComplementoLancadoTable>(),
        synced<ObservacaoLancadaTable>(),
        synced<TaxaLancadaTable>(),
        synced<ResumoFiscalTable>(),
        // The back office stamps a terminal's launch date; the terminal never reads it, but the row it
        // syncs down carries it.
        synced<TerminalTable>({{QStringLiteral("data_lancamento"), SyncColumnType::Text}}),
        synced<ProdutoImpressoraMapTable>(),
        synced<EmpresaTable>(),
        synced<ParametroEmpresaTable>(),
        synced<PreferenciasTerminalTable>(),
    };
    return tables;
}

} // namespace

const std::vector<SyncTable> &syncSchema() {
    static const std::vector<SyncTable> tables = makeSyncSchema();
    return tables;
}

} // namespace pdv
