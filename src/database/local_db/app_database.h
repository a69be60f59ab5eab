#pragma once

#include "database/local_db/schema/cache.h"
#include "database/local_db/schema/complemento_lancado.h"
#include "database/local_db/schema/cardapio.h"
#include "database/local_db/schema/empresa.h"
#include "database/local_db/schema/endereco.h"
#include "database/local_db/schema/falha_impressao.h"
#include "database/local_db/schema/impressao_recusada.h"
#include "database/local_db/schema/impressora.h"
#include "database/local_db/schema/jobs.h"
#include "database/local_db/schema/pagamento.h"
#include "database/local_db/schema/pessoa.h"
#include "database/local_db/schema/preferencias.h"
#include "database/local_db/schema/printing_jobs.h"
#include "database/local_db/schema/produto_lancado.h"
#include "database/local_db/schema/reprint_log.h"
#include "database/local_db/schema/request_attempts.h"
#include "database/local_db/schema/resumo_fiscal.h"
#include "database/local_db/schema/taxa_lancada.h"
#include "database/local_db/schema/taxas.h"
#include "database/local_db/schema/venda.h"
#include "database/local_db/schema/venda_pagamento.h"
#include "shared/sql/database.h"

#include <memory>

namespace pdv {

class AppDatabaseManager;

/// One entry of the schema, in creation order: a table, or the jobs index.
struct SchemaEntity {
    QString name;
    /// Null for the index.
    const sql::TableInfo *table = nullptr;
    QString indexSql;
};

/// The typed local database "app.db": one object per table, the schema version and the steps that
/// bring any older file to it. The first statement opens the file and runs the creation or upgrade,
/// together with the version write, in one transaction.
class AppDatabase : public sql::Database {
public:
    static constexpr int schemaVersion = 10;

    /// Opens nothing and runs no SQL.
    AppDatabase(ConnectionFactory factory, const Clock &clock);
    ~AppDatabase() override;

    // The sale tables (synced).
    [[nodiscard]] VendaTable &venda();
    [[nodiscard]] ProdutoLancadoTable &produtoLancado();
    [[nodiscard]] ComplementoLancadoTable &complementoLancado();
    [[nodiscard]] ObservacaoLancadaTable &observacaoLancada();
    [[nodiscard]] TaxaLancadaTable &taxaLancada();
    [[nodiscard]] PagamentoTable &pagamento();
    [[nodiscard]] ResumoFiscalTable &resumoFiscal();
    // The synced registry tables.
    [[nodiscard]] ProdutoTable &produto();
    [[nodiscard]] GrupoProdutosTable &grupoProdutos();
    [[nodiscard]] ComplementoProdutoTable &complementoProduto();
    [[nodiscard]] GrupoComplementosTable &grupoComplementos();
    [[nodiscard]] ComplementoGrupoComplementosMapTable &complementoGrupoComplementosMap();
    [[nodiscard]] ProdutoGrupoComplementoMapTable &produtoGrupoComplementoMap();
    [[nodiscard]] ImpressoraTable &impressora();
    [[nodiscard]] ImpressoraTerminalMapTable &impressoraTerminalMap();
    [[nodiscard]] ProdutoImpressoraMapTable &produtoImpressoraMap();
    [[nodiscard]] EmpresaTable &empresa();
    [[nodiscard]] ParametroEmpresaTable &parametroEmpresa();
    [[nodiscard]] TerminalTable &terminal();
    [[nodiscard]] PreferenciasTerminalTable &preferenciasTerminal();
    [[nodiscard]] TaxaTable &taxa();
    [[nodiscard]] TaxaTerminalTable &taxaTerminal();
    [[nodiscard]] MeioPagamentoTable &meioPagamento();
    [[nodiscard]] FormaPagamentoFiscalTable &formaPagamentoFiscal();
    [[nodiscard]] ClienteTable &cliente();
    [[nodiscard]] EnderecoTable &endereco();
    [[nodiscard]] RegiaoTable &regiao();
    [[nodiscard]] UsuarioPdvTable &usuarioPdv();
    [[nodiscard]] PerfilPdvTable &perfilPdv();
    [[nodiscard]] PerfilPdvAcessoMeiosPagamentoMapTable &perfilPdvAcessoMeiosPagamentoMap();

    /// The typed queries over the complement groups and their links (table_managers.h).
    [[nodiscard]] AppDatabaseManager managers();

    // The local tables.
    [[nodiscard]] OrderPrintingJobTable &orderPrintingJob();
    [[nodiscard]] ProdutoPrintingTable &produtoPrinting();
    [[nodiscard]] ComplementoPrintingTable &complementoPrinting();
    [[nodiscard]] ObservacaoProdutoPrintingTable &observacaoProdutoPrinting();
    [[nodiscard]] ReprintLogTable &reprintLog();
    [[nodiscard]] FalhaImpressaoTable &falhaImpressao();
    [[nodiscard]] ImpressaoRecusadaTable &impressaoRecusada();
    [[nodiscard]] JobsTable &jobs();
    [[nodiscard]] RequestAttemptsTable &requestAttempts();
    [[nodiscard]] CacheEntriesTable &cacheEntries();

    /// "CREATE INDEX idx_jobs_runnable ON jobs (status, scheduled_at, priority)"
    [[nodiscard]] static QString idxJobsRunnable();

    /// One index on a sale table: the history's order and date range, the children's links to their sale
    /// or line, the TEF lookup, the fiscal summaries and the kitchen tickets' links to their sale and line.
    /// IF NOT EXISTS, since the sync client may have laid the tables out first.
    struct SaleIndex {
        QString name;
        QString table;
        QString column;
        QString sql;
    };
    [[nodiscard]] static const std::vector<SaleIndex> &saleIndexes();

    /// Whether the file keeps the history's counts per kind and state (venda_historico_contagem), kept by
    /// triggers as sales are written; without them the history counts its sales.
    [[nodiscard]] static bool keepsHistoryCounts(sql::Connection &c);
    /// Whether the file keeps the history's search index (venda_busca: the runs of three characters of each
    /// sale's code, senha and table), kept by triggers as sales are written; without it a search reads every
    /// sale.
    [[nodiscard]] static bool keepsHistorySearch(sql::Connection &c);
    /// A first sync writes tens of thousands of sales: their counts and search index are made once at its
    /// end (`ensureKeptHistory`) instead of by the triggers row after row. Meanwhile the history counts and
    /// searches its sales, and a file left so by a stop has them made again when it next opens.
    static void suspendKeptHistory(sql::Connection &c);
    /// Lays out the history's counts, its search index and their triggers where they are missing, made from
    /// the sales there.
    static void ensureKeptHistory(sql::Connection &c);

    /// Every table and the index, in creation order.
    [[nodiscard]] std::vector<SchemaEntity> allSchemaEntities();

private:
    struct Tables;
    void setUpSchema(sql::Connection &c);
    void createAll(sql::Connection &c);
    static bool lacksSaleIndexes(sql::Connection &c);
    static void createSaleIndexes(sql::Connection &c);
    void upgrade(sql::Connection &c, int from);

    std::unique_ptr<Tables> m_tables;
};

/// The guarded steps of the upgrade, each skipping work already done.
namespace schema_steps {
/// Whether a table (not a view) of that name exists.
[[nodiscard]] bool tableExists(sql::Connection &c, const QString &table);
/// Whether the table exists and has a column of exactly that name.
[[nodiscard]] bool columnExists(sql::Connection &c, const QString &table, const QString &column);
void addColumnIfMissing(sql::Connection &c, const sql::TableInfo &table, const QString &column);
void createTableIfMissing(sql::Connection &c, const sql::TableInfo &table);
} // namespace schema_steps

} // namespace pdv
