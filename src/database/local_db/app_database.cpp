#include "database/local_db/app_database.h"

#include <tuple>

#include "database/local_db/table_managers.h"
#include "shared/log/log_service.h"
#include "shared/sql/sql_error.h"

#include <QSet>

#include <optional>

namespace pdv {

struct AppDatabase::Tables {
    std::optional<VendaTable> venda;
    std::optional<ProdutoLancadoTable> produtoLancado;
    std::optional<ComplementoLancadoTable> complementoLancado;
    std::optional<ObservacaoLancadaTable> observacaoLancada;
    std::optional<TaxaLancadaTable> taxaLancada;
    std::optional<PagamentoTable> pagamento;
    std::optional<ResumoFiscalTable> resumoFiscal;
    std::optional<ProdutoTable> produto;
    std::optional<GrupoProdutosTable> grupoProdutos;
    std::optional<ComplementoProdutoTable> complementoProduto;
    std::optional<GrupoComplementosTable> grupoComplementos;
    std::optional<ComplementoGrupoComplementosMapTable> complementoGrupoComplementosMap;
    std::optional<ProdutoGrupoComplementoMapTable> produtoGrupoComplementoMap;
    std::optional<ImpressoraTable> impressora;
    std::optional<ImpressoraTerminalMapTable> impressoraTerminalMap;
    std::optional<ProdutoImpressoraMapTable> produtoImpressoraMap;
    std::optional<EmpresaTable> empresa;
    std::optional<ParametroEmpresaTable> parametroEmpresa;
    std::optional<TerminalTable> terminal;
    std::optional<PreferenciasTerminalTable> preferenciasTerminal;
    std::optional<TaxaTable> taxa;
    std::optional<TaxaTerminalTable> taxaTerminal;
    std::optional<MeioPagamentoTable> meioPagamento;
    std::optional<FormaPagamentoFiscalTable> formaPagamentoFiscal;
    std::optional<ClienteTable> cliente;
    std::optional<EnderecoTable> endereco;
    std::optional<RegiaoTable> regiao;
    std::optional<UsuarioPdvTable> usuarioPdv;
    std::optional<PerfilPdvTable> perfilPdv;
    std::optional<PerfilPdvAcessoMeiosPagamentoMapTable> perfilPdvAcessoMeiosPagamentoMap;
    std::optional<OrderPrintingJobTable> orderPrintingJob;
    std::optional<ProdutoPrintingTable> produtoPrinting;
    std::optional<ComplementoPrintingTable> complementoPrinting;
    std::optional<ObservacaoProdutoPrintingTable> observacaoProdutoPrinting;
    std::optional<ReprintLogTable> reprintLog;
    std::optional<FalhaImpressaoTable> falhaImpressao;
    std::optional<ImpressaoRecusadaTable> impressaoRecusada;
    std::optional<JobsTable> jobs;
    std::optional<RequestAttemptsTable> requestAttempts;
    std::optional<CacheEntriesTable> cacheEntries;
};

namespace {

template <class T> T &made(std::optional<T> &slot, sql::Database *database) {
    if (!slot) slot.emplace(database);
    return *slot;
}

} // namespace

AppDatabase::AppDatabase(ConnectionFactory factory, const Clock &clock)
    : sql::Database(
          std::move(factory), [this](sql::Connection &c) { setUpSchema(c); }, clock),
      m_tables(std::make_unique<Tables>()) {}

AppDatabase::~AppDatabase() = default;

VendaTable &AppDatabase::venda() { return made(m_tables->venda, this); }
ProdutoLancadoTable &AppDatabase::produtoLancado() { return made(m_tables->produtoLancado, this); }
ComplementoLancadoTable &AppDatabase::complementoLancado() { return made(m_tables->complementoLancado, this); }
ObservacaoLancadaTable &AppDatabase::observacaoLancada() { return made(m_tables->observacaoLancada, this); }
TaxaLancadaTable &AppDatabase::taxaLancada() { return made(m_tables->taxaLancada, this); }
PagamentoTable &AppDatabase::pagamento() { return made(m_tables->pagamento, this); }
ResumoFiscalTable &AppDatabase::resumoFiscal() { return made(m_tables->resumoFiscal, this); }
ProdutoTable &AppDatabase::produto() { return made(m_tables->produto, this); }
GrupoProdutosTable &AppDatabase::grupoProdutos() { return made(m_tables->grupoProdutos, this); }
ComplementoProdutoTable &AppDatabase::complementoProduto() { return made(m_tables->complementoProduto, this); }
ImpressoraTable &AppDatabase::impressora() { return made(m_tables->impressora, this); }
ImpressoraTerminalMapTable &AppDatabase::impressoraTerminalMap() { return made(m_tables->impressoraTerminalMap, this); }
ProdutoImpressoraMapTable &AppDatabase::produtoImpressoraMap() { return made(m_tables->produtoImpressoraMap, this); }
EmpresaTable &AppDatabase::empresa() { return made(m_tables->empresa, this); }
ParametroEmpresaTable &AppDatabase::parametroEmpresa() { return made(m_tables->parametroEmpresa, this); }
TerminalTable &AppDatabase::terminal() { return made(m_tables->terminal, this); }
PreferenciasTerminalTable &AppDatabase::preferenciasTerminal() { return made(m_tables->preferenciasTerminal, this); }
GrupoComplementosTable &AppDatabase::grupoComplementos() { return made(m_tables->grupoComplementos, this); }
ComplementoGrupoComplementosMapTable &AppDatabase::complementoGrupoComplementosMap() {
    return made(m_tables->complementoGrupoComplementosMap, this);
}
ProdutoGrupoComplementoMapTable &AppDatabase::produtoGrupoComplementoMap() {
    return made(m_tables->produtoGrupoComplementoMap, this);
}
TaxaTable &AppDatabase::taxa() { return made(m_tables->taxa, this); }
TaxaTerminalTable &AppDatabase::taxaTerminal() { return made(m_tables->taxaTerminal, this); }
MeioPagamentoTable &AppDatabase::meioPagamento() { return made(m_tables->meioPagamento, this); }
FormaPagamentoFiscalTable &AppDatabase::formaPagamentoFiscal() { return made(m_tables->formaPagamentoFiscal, this); }
ClienteTable &AppDatabase::cliente() { return made(m_tables->cliente, this); }
EnderecoTable &AppDatabase::endereco() { return made(m_tables->endereco, this); }
RegiaoTable &AppDatabase::regiao() { return made(m_tables->regiao, this); }
UsuarioPdvTable &AppDatabase::usuarioPdv() { return made(m_tables->usuarioPdv, this); }
PerfilPdvTable &AppDatabase::perfilPdv() { return made(m_tables->perfilPdv, this); }
PerfilPdvAcessoMeiosPagamentoMapTable &AppDatabase::perfilPdvAcessoMeiosPagamentoMap() {
    return made(m_tables->perfilPdvAcessoMeiosPagamentoMap, this);
}
AppDatabaseManager AppDatabase::managers() { return AppDatabaseManager(*this); }
OrderPrintingJobTable &AppDatabase::orderPrintingJob() { return made(m_tables->orderPrintingJob, this); }
ProdutoPrintingTable &AppDatabase::produtoPrinting() { return made(m_tables->produtoPrinting, this); }
ComplementoPrintingTable &AppDatabase::complementoPrinting() { return made(m_tables->complementoPrinting, this); }
ObservacaoProdutoPrintingTable &AppDatabase::observacaoProdutoPrinting() {
    return made(m_tables->observacaoProdutoPrinting, this);
}
ReprintLogTable &AppDatabase::reprintLog() { return made(m_tables->reprintLog, this); }
FalhaImpressaoTable &AppDatabase::falhaImpressao() { return made(m_tables->falhaImpressao, this); }
ImpressaoRecusadaTable &AppDatabase::impressaoRecusada() { return made(m_tables->impressaoRecusada, this); }
JobsTable &AppDatabase::jobs() { return made(m_tables->jobs, this); }
RequestAttemptsTable &AppDatabase::requestAttempts() { return made(m_tables->requestAttempts, this); }
CacheEntriesTable &AppDatabase::cacheEntries() { return made(m_tables->cacheEntries, this); }

QString AppDatabase::idxJobsRunnable() {
    return QStringLiteral("CREATE INDEX idx_jobs_runnable ON jobs (status, scheduled_at, priority)");
}

const std::vector<AppDatabase::SaleIndex> &AppDatabase::saleIndexes() {
    static const std::vector<SaleIndex> indexes = [] {
        // The history's first column carries the closing times and the kind too, so that its count reads
        // the index alone instead of every stored sale.
        const std::tuple<const char *, const char *, const char *> defs[] = {
            {"venda", "data_criacao", "data_criacao, data_finalizacao, data_cancelamento, tipo_venda"},
            {"venda", "numero_venda", "numero_venda"},
            {"produto_lancado", "venda_id", "venda_id"},
            {"complemento_lancado", "produto_lancado_id", "produto_lancado_id"},
            {"observacao_lancada", "produto_lancado_id", "produto_lancado_id"},
            {"taxa_lancada", "venda_id", "venda_id"},
            {"pagamento", "venda_id", "venda_id"},
            {"pagamento", "tef_identifier", "tef_identifier"},
            {"resumo_fiscal", "venda_pos_id", "venda_pos_id"},
            {"resumo_fiscal", "numero", "numero"},
            // What the kitchen was sent, read at every counter sale's finish to print only what is new: the
            // tickets stay stored until the hourly clean-up after their sale closes, so without these each
            // finish read all of them.
            {"order_printing_job", "venda_id", "venda_id"},
            {"produto_printing", "order_printing_job_id", "order_printing_job_id"},
            {"complemento_printing", "produto_printing_id", "produto_printing_id"},
            {"observacao_produto_printing", "produto_printing_id", "produto_printing_id"},
        };
        std::vector<SaleIndex> out;
        for (const auto &[table, column, columns] : defs) {
            const QString name = QStringLiteral("idx_%1_%2").arg(QLatin1String(table), QLatin1String(column));
            out.push_back({name, QLatin1String(table), QLatin1String(column),
                           QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                               .arg(name, QLatin1String(table), QLatin1String(columns))});
        }
        return out;
    }();
    return indexes;
}

std::vector<SchemaEntity> AppDatabase::allSchemaEntities() {
    std::vector<SchemaEntity> entities;
    // The order in which a new file gets them: a referenced table before the tables that refer to it.
    const sql::TableInfo *const tables[] = {
        &regiao().info(),
        &endereco().info(),
        &cliente().info(),
        &grupoProdutos().info(),
        &impressora().info(),
        &perfilPdv().info(),
        &formaPagamentoFiscal().info(),
        &meioPagamento().info(),
        &perfilPdvAcessoMeiosPagamentoMap().info(),
        &produto().info(),
        &usuarioPdv().info(),
        &complementoProduto().info(),
        &grupoComplementos().info(),
        &complementoGrupoComplementosMap().info(),
        &produtoGrupoComplementoMap().info(),
        &venda().info(),
        &produtoLancado().info(),
        &complementoLancado().info(),
        &observacaoLancada().info(),
        &taxaLancada().info(),
        &pagamento().info(),
        &terminal().info(),
        &produtoImpressoraMap().info(),
        &empresa().info(),
        &parametroEmpresa().info(),
        &orderPrintingJob().info(),
        &produtoPrinting().info(),
        &complementoPrinting().info(),
        &observacaoProdutoPrinting().info(),
        &impressoraTerminalMap().info(),
        &preferenciasTerminal().info(),
        &jobs().info(),
        &cacheEntries().info(),
        &resumoFiscal().info(),
        &taxa().info(),
        &taxaTerminal().info(),
        &reprintLog().info(),
        &requestAttempts().info(),
        &falhaImpressao().info(),
        &impressaoRecusada().info(),
    };
    for (const sql::TableInfo *table : tables) entities.push_back({table->name(), table, {}});
    entities.push_back({QStringLiteral("idx_jobs_runnable"), nullptr, idxJobsRunnable()});
    return entities;
}

namespace {

// The history's counts, kept as sales are written rather than counted over every stored sale at each open:
// one row per sale with the state it counts under, and the totals per kind and state. Triggers keep them,
// so every writer does (the screens, a download, a rebuilt file). The per-sale row is what the totals are
// taken back from: a REPLACE deletes the old row without firing a delete trigger, and its insert then
// finds the state it replaced there.
const QString kHistoricoEstado = QStringLiteral(
    "CREATE TABLE venda_historico_estado (venda_id TEXT PRIMARY KEY, tipo_venda TEXT NOT NULL, "
    "finalizada INTEGER NOT NULL, cancelada INTEGER NOT NULL) WITHOUT ROWID");
const QString kHistoricoContagem = QStringLiteral(
    "CREATE TABLE venda_historico_contagem (tipo_venda TEXT NOT NULL, finalizada INTEGER NOT NULL, "
    "cancelada INTEGER NOT NULL, n INTEGER NOT NULL, PRIMARY KEY (tipo_venda, finalizada, cancelada)) WITHOUT ROWID");
const QString kHistoricoTirar = QStringLiteral(
    "UPDATE venda_historico_contagem SET n = n - 1 WHERE (tipo_venda, finalizada, cancelada) IN "
    "(SELECT tipo_venda, finalizada, cancelada FROM venda_historico_estado WHERE venda_id = %1.id); "
    "DELETE FROM venda_historico_estado WHERE venda_id = %1.id; ");
const QString kHistoricoPor = QStringLiteral(
    "INSERT INTO venda_historico_estado VALUES (NEW.id, coalesce(NEW.tipo_venda, ''), "
    "NEW.data_finalizacao IS NOT NULL, NEW.data_cancelamento IS NOT NULL); "
    "INSERT INTO venda_historico_contagem VALUES (coalesce(NEW.tipo_venda, ''), NEW.data_finalizacao IS NOT NULL, "
    "NEW.data_cancelamento IS NOT NULL, 1) ON CONFLICT (tipo_venda, finalizada, cancelada) DO UPDATE SET n = n + 1;");
const QStringList kHistoricoGatilhos{QStringLiteral("venda_historico_insert"), QStringLiteral("venda_historico_update"),
                                     QStringLiteral("venda_historico_delete")};

// The history's search by a sale's code, senha or table number: every run of three characters of the three
// columns, so that a text of three or more finds its sales without reading the others. Without a copy of
// its own the index could be told to forget only the very texts it holds, which a REPLACE (the download
// writes so) never hands a trigger; with its copy a sale's entry goes by its rowid alone. A REPLACE gives the
// sale a new rowid and leaves its old entry behind: the insert drops the entries of its code whose rowid no
// sale has any more. An entry left over can only find a rowid that is no sale's, and a search also checks
// the texts themselves on the sales it finds.
const QString kBuscaIndice = QStringLiteral(
    "CREATE VIRTUAL TABLE venda_busca USING fts5(codigo_venda, senha, numero_mesa, tokenize = 'trigram', "
    "detail = none, columnsize = 0)");
const QString kBuscaPor = QStringLiteral(
    "INSERT OR REPLACE INTO venda_busca (rowid, codigo_venda, senha, numero_mesa) VALUES (NEW.rowid, "
    "NEW.codigo_venda, NEW.senha, NEW.numero_mesa); ");
// A code of fewer than three characters, or with LIKE's wildcards, would make this a read of the whole index.
const QString kBuscaSemDonos = QStringLiteral(
    "DELETE FROM venda_busca WHERE length(NEW.codigo_venda) >= 3 AND NEW.codigo_venda NOT GLOB '*[%_]*' AND "
    "rowid IN (SELECT rowid FROM venda_busca WHERE codigo_venda LIKE NEW.codigo_venda) AND "
    "NOT EXISTS (SELECT 1 FROM venda WHERE venda.rowid = venda_busca.rowid); ");
const QStringList kBuscaGatilhos{QStringLiteral("venda_busca_insert"), QStringLiteral("venda_busca_update"),
                                 QStringLiteral("venda_busca_delete")};

/// Whether the file has every one of these tables and triggers.
bool holdsAll(sql::Connection &c, const QStringList &tables, const QStringList &triggers) {
    sql::SqlParams names;
    for (const QString &name : tables + triggers) names.emplace_back(name);
    const QString marks = QStringLiteral("?, ").repeated(tables.size() + triggers.size()).chopped(2);
    const auto row = c.selectFirst(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('table', "
                                                  "'trigger') AND name IN (%1)").arg(marks),
                                   names);
    return row && row->at(0).toInt() == tables.size() + triggers.size();
}

void dropTriggers(sql::Connection &c, const QStringList &triggers) {
    for (const QString &trigger : triggers) c.execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + trigger);
}

bool vendaHasColumns(sql::Connection &c, std::initializer_list<const char *> columns) {
    if (!schema_steps::tableExists(c, QStringLiteral("venda"))) return false;
    for (const char *column : columns) {
        if (!schema_steps::columnExists(c, QStringLiteral("venda"), QLatin1String(column))) return false;
    }
    return true;
}

void ensureHistoryCounts(sql::Connection &c) {
    if (AppDatabase::keepsHistoryCounts(c) ||
        !vendaHasColumns(c, {"id", "tipo_venda", "data_finalizacao", "data_cancelamento"})) {
        return;
    }
    // Laid out anew and counted once from the sales there: a file whose triggers went missing may have
    // sales written without them.
    c.transaction([&] {
        dropTriggers(c, kHistoricoGatilhos);
        c.execute(QStringLiteral("DROP TABLE IF EXISTS venda_historico_estado"));
        c.execute(QStringLiteral("DROP TABLE IF EXISTS venda_historico_contagem"));
        c.execute(kHistoricoEstado);
        c.execute(kHistoricoContagem);
        c.execute(QStringLiteral("INSERT INTO venda_historico_estado SELECT id, coalesce(tipo_venda, ''), "
                                 "data_finalizacao IS NOT NULL, data_cancelamento IS NOT NULL FROM venda"));
        c.execute(QStringLiteral("INSERT INTO venda_historico_contagem SELECT tipo_venda, finalizada, cancelada, "
                                 "count(*) FROM venda_historico_estado GROUP BY 1, 2, 3"));
        c.execute(QStringLiteral("CREATE TRIGGER venda_historico_insert AFTER INSERT ON venda BEGIN ")
                  + kHistoricoTirar.arg(QStringLiteral("NEW")) + kHistoricoPor + QStringLiteral(" END"));
        c.execute(QStringLiteral("CREATE TRIGGER venda_historico_update AFTER UPDATE OF id, tipo_venda, "
                                 "data_finalizacao, data_cancelamento ON venda BEGIN ")
                  + kHistoricoTirar.arg(QStringLiteral("OLD")) + kHistoricoPor + QStringLiteral(" END"));
        c.execute(QStringLiteral("CREATE TRIGGER venda_historico_delete AFTER DELETE ON venda BEGIN ")
                  + kHistoricoTirar.arg(QStringLiteral("OLD")) + QStringLiteral(" END"));
    });
}

void ensureHistorySearch(sql::Connection &c) {
    if (AppDatabase::keepsHistorySearch(c) || !vendaHasColumns(c, {"codigo_venda", "senha", "numero_mesa"})) return;
    try {
        // Made anew from the sales there, as the counts are.
        c.transaction([&] {
            dropTriggers(c, kBuscaGatilhos);
            c.execute(QStringLiteral("DROP TABLE IF EXISTS venda_busca"));
            c.execute(kBuscaIndice);
            c.execute(QStringLiteral("INSERT INTO venda_busca (rowid, codigo_venda, senha, numero_mesa) "
                                     "SELECT rowid, codigo_venda, senha, numero_mesa FROM venda"));
            c.execute(QStringLiteral("CREATE TRIGGER venda_busca_insert AFTER INSERT ON venda BEGIN ") + kBuscaSemDonos
                      + kBuscaPor + QStringLiteral("END"));
            c.execute(QStringLiteral("CREATE TRIGGER venda_busca_update AFTER UPDATE ON venda WHEN OLD.rowid IS NOT "
                                     "NEW.rowid OR OLD.codigo_venda IS NOT NEW.codigo_venda OR OLD.senha IS NOT "
                                     "NEW.senha OR OLD.numero_mesa IS NOT NEW.numero_mesa BEGIN DELETE FROM "
                                     "venda_busca WHERE rowid = OLD.rowid; ")
                      + kBuscaPor + QStringLiteral("END"));
            c.execute(QStringLiteral("CREATE TRIGGER venda_busca_delete AFTER DELETE ON venda BEGIN DELETE FROM "
                                     "venda_busca WHERE rowid = OLD.rowid; END"));
        });
    } catch (const sql::SqlError &e) {
        // A SQLite built without its full-text module: the history searches by reading its sales, as it did.
        LogService::w(QStringLiteral("(DB) Índice de busca do histórico indisponível: ") + e.message());
    }
}

} // namespace

bool AppDatabase::keepsHistoryCounts(sql::Connection &c) {
    return holdsAll(c, {QStringLiteral("venda_historico_estado"), QStringLiteral("venda_historico_contagem")},
                    kHistoricoGatilhos);
}

bool AppDatabase::keepsHistorySearch(sql::Connection &c) {
    return holdsAll(c, {QStringLiteral("venda_busca")}, kBuscaGatilhos);
}

void AppDatabase::suspendKeptHistory(sql::Connection &c) {
    c.transaction([&] {
        dropTriggers(c, kHistoricoGatilhos);
        dropTriggers(c, kBuscaGatilhos);
    });
}

void AppDatabase::ensureKeptHistory(sql::Connection &c) {
    ensureHistoryCounts(c);
    ensureHistorySearch(c);
}

void AppDatabase::setUpSchema(sql::Connection &c) {
    const int stored = c.userVersion();
    if (stored == schemaVersion) {
        // A file written at this version before the sale indexes existed has none: they are added at the
        // next open, since the version itself stays what the peers expect. One read when they are all there.
        // The failed-print tables came the same way.
        if (lacksSaleIndexes(c)) c.transaction([&] { createSaleIndexes(c); });
        for (const sql::TableInfo *table : {&falhaImpressao().info(), &impressaoRecusada().info()}) {
            if (!schema_steps::tableExists(c, table->name())) {
                c.transaction([&] { schema_steps::createTableIfMissing(c, *table); });
            }
        }
        ensureKeptHistory(c);
        return;
    }
    // One transaction: a stop half-way leaves the file as it was, at its old version.
    c.transaction([&] {
        if (stored == 0) {
            createAll(c);
        } else {
            upgrade(c, stored);
        }
        c.setUserVersion(schemaVersion);
    });
    ensureKeptHistory(c);
}

void AppDatabase::createAll(sql::Connection &c) {
    for (const auto &entity : allSchemaEntities()) {
        if (entity.table) {
            c.execute(entity.table->createTableSql());
            continue;
        }
        const bool exists = c.selectFirst(QStringLiteral("SELECT name FROM sqlite_master WHERE type = ? AND name = ?"),
                                          {QStringLiteral("index"), entity.name})
                                .has_value();
        if (!exists) c.execute(entity.indexSql);
    }
    createSaleIndexes(c);
}

bool AppDatabase::lacksSaleIndexes(sql::Connection &c) {
    QSet<QString> present;
    for (const auto &row : c.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"))) {
        present.insert(row.at(0).toText());
    }
    for (const SaleIndex &index : saleIndexes()) {
        if (!present.contains(index.name)) return true;
    }
    return false;
}

void AppDatabase::createSaleIndexes(sql::Connection &c) {
    // The sync layer may lay a sale table out as a view, or with other columns: an index goes only where
    // its column is a real table's column.
    for (const SaleIndex &index : saleIndexes()) {
        if (schema_steps::columnExists(c, index.table, index.column)) c.execute(index.sql);
    }
}

void AppDatabase::upgrade(sql::Connection &c, int from) {
    using namespace schema_steps;
    if (from < 2) {
        addColumnIfMissing(c, orderPrintingJob().info(), QStringLiteral("data_impressao"));
        for (const char *column : {"success", "is_ficha", "impressora_nome", "impressora_id"}) {
            addColumnIfMissing(c, produtoPrinting().info(), QString::fromLatin1(column));
        }
    }
    if (from < 3) createTableIfMissing(c, jobs().info());
    if (from < 4) {
        createTableIfMissing(c, cacheEntries().info());
        addColumnIfMissing(c, produtoPrinting().info(), QStringLiteral("valor_unitario"));
    }
    if (from < 5) addColumnIfMissing(c, jobs().info(), QStringLiteral("expires_at"));
    if (from < 7) addColumnIfMissing(c, orderPrintingJob().info(), QStringLiteral("senha"));
    if (from < 8) createTableIfMissing(c, observacaoProdutoPrinting().info());
    if (from < 9) createTableIfMissing(c, requestAttempts().info());
    if (from < 10) createTableIfMissing(c, reprintLog().info());
    createTableIfMissing(c, falhaImpressao().info());
    createTableIfMissing(c, impressaoRecusada().info());
    if (from < schemaVersion) createSaleIndexes(c);
}

namespace schema_steps {

bool tableExists(sql::Connection &c, const QString &table) {
    return c
        .selectFirst(QStringLiteral("SELECT name FROM sqlite_master WHERE type = ? AND name = ? LIMIT 1"),
                     {QStringLiteral("table"), table})
        .has_value();
}

bool columnExists(sql::Connection &c, const QString &table, const QString &column) {
    if (!tableExists(c, table)) return false;
    // The table-valued form of PRAGMA table_info takes the name as a bound value.
    for (const auto &row : c.select(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table})) {
        if (row.at(0).toText() == column) return true;
    }
    return false;
}

void addColumnIfMissing(sql::Connection &c, const sql::TableInfo &table, const QString &column) {
    if (!columnExists(c, table.name(), column)) c.execute(table.addColumnSql(column));
}

void createTableIfMissing(sql::Connection &c, const sql::TableInfo &table) {
    if (!tableExists(c, table.name())) c.execute(table.createTableSql());
}

} // namespace schema_steps

} // namespace pdv
