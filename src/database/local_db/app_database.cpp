#include "database/local_db/app_database.h"

#include "database/local_db/schema/synced_stand_ins.h"

#include <QHash>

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
    std::optional<ImpressoraTable> impressora;
    std::optional<ImpressoraTerminalMapTable> impressoraTerminalMap;
    std::optional<ProdutoImpressoraMapTable> produtoImpressoraMap;
    std::optional<EmpresaTable> empresa;
    std::optional<ParametroEmpresaTable> parametroEmpresa;
    std::optional<TerminalTable> terminal;
    std::optional<PreferenciasTerminalTable> preferenciasTerminal;
    std::optional<OrderPrintingJobTable> orderPrintingJob;
    std::optional<ProdutoPrintingTable> produtoPrinting;
    std::optional<ComplementoPrintingTable> complementoPrinting;
    std::optional<ObservacaoProdutoPrintingTable> observacaoProdutoPrinting;
    std::optional<ReprintLogTable> reprintLog;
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
OrderPrintingJobTable &AppDatabase::orderPrintingJob() { return made(m_tables->orderPrintingJob, this); }
ProdutoPrintingTable &AppDatabase::produtoPrinting() { return made(m_tables->produtoPrinting, this); }
ComplementoPrintingTable &AppDatabase::complementoPrinting() { return made(m_tables->complementoPrinting, this); }
ObservacaoProdutoPrintingTable &AppDatabase::observacaoProdutoPrinting() {
    return made(m_tables->observacaoProdutoPrinting, this);
}
ReprintLogTable &AppDatabase::reprintLog() { return made(m_tables->reprintLog, this); }
JobsTable &AppDatabase::jobs() { return made(m_tables->jobs, this); }
RequestAttemptsTable &AppDatabase::requestAttempts() { return made(m_tables->requestAttempts, this); }
CacheEntriesTable &AppDatabase::cacheEntries() { return made(m_tables->cacheEntries, this); }

QString AppDatabase::idxJobsRunnable() {
    return QStringLiteral("CREATE INDEX idx_jobs_runnable ON jobs (status, scheduled_at, priority)");
}

std::vector<SchemaEntity> AppDatabase::allSchemaEntities() {
    std::vector<SchemaEntity> entities;
    // The synced tables defined so far; the others are still known by name and key only.
    const QHash<QString, const sql::TableInfo *> defined{
        {QStringLiteral("produto"), &produto().info()},
        {QStringLiteral("grupo_produtos"), &grupoProdutos().info()},
        {QStringLiteral("complemento_produto"), &complementoProduto().info()},
        {QStringLiteral("impressora"), &impressora().info()},
        {QStringLiteral("impressora_terminal_map"), &impressoraTerminalMap().info()},
        {QStringLiteral("produto_impressora_map"), &produtoImpressoraMap().info()},
        {QStringLiteral("empresa"), &empresa().info()},
        {QStringLiteral("parametro_empresa"), &parametroEmpresa().info()},
        {QStringLiteral("terminal"), &terminal().info()},
        {QStringLiteral("preferencias_terminal"), &preferenciasTerminal().info()},
    };
    const auto synced = [&](const char *name) {
        const QString tableName = QString::fromLatin1(name);
        const sql::TableInfo &table =
            defined.contains(tableName) ? *defined.value(tableName) : syncedStandIn(tableName);
        entities.push_back({table.name(), &table, {}});
    };
    // A table declared in full here (the local tables and the sale tables).
    const auto local = [&](const sql::TableInfo &table) { entities.push_back({table.name(), &table, {}}); };
    for (const char *name : {"regiao",
                             "endereco",
                             "cliente",
                             "grupo_produtos",
                             "impressora",
                             "perfil_pdv",
                             "forma_pagamento_fiscal",
                             "meio_pagamento",
                             "perfil_pdv_acesso_meios_pagamento_map",
                             "produto",
                             "usuario_pdv",
                             "complemento_produto",
                             "grupo_complementos",
                             "complemento_grupo_complementos_map",
                             "produto_grupo_complemento_map"}) {
        synced(name);
    }
    local(venda().info());
    local(produtoLancado().info());
    local(complementoLancado().info());
    local(observacaoLancada().info());
    local(taxaLancada().info());
    local(pagamento().info());
    for (const char *name : {"terminal", "produto_impressora_map", "empresa", "parametro_empresa"}) synced(name);
    local(orderPrintingJob().info());
    local(produtoPrinting().info());
    local(complementoPrinting().info());
    local(observacaoProdutoPrinting().info());
    synced("impressora_terminal_map");
    synced("preferencias_terminal");
    local(jobs().info());
    local(cacheEntries().info());
    local(resumoFiscal().info());
    synced("taxa");
    synced("taxa_terminal");
    local(reprintLog().info());
    local(requestAttempts().info());
    entities.push_back({QStringLiteral("idx_jobs_runnable"), nullptr, idxJobsRunnable()});
    return entities;
}

void AppDatabase::setUpSchema(sql::Connection &c) {
    const int stored = c.userVersion();
    if (stored == schemaVersion) return;
    // One transaction: a stop half-way leaves the file as it was, at its old version.
    c.transaction([&] {
        if (stored == 0) {
            createAll(c);
        } else {
            upgrade(c, stored);
        }
        c.setUserVersion(schemaVersion);
    });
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
