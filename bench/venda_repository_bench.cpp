// What an operator waits on over a database of 100,000 stored sales: opening and storing a 60-line table,
// and a page of the sales history with and without a date range, and with a search.
#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/pagamento/infra/repositories/pagamento_db_repository.h"
#include "core/pessoa/infra/repositories/clientes_db_repository.h"
#include "core/pessoa/infra/repositories/pessoas_db_repository.h"
#include "core/venda/infra/repositories/venda_db_repository.h"
#include "database/local_db/app_database.h"
#include "shared/async/clock.h"
#include "shared/helpers/persisted_app_state.h"

#include "bare_sqlite.h"
#include "closed_sales_seed.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <qcorotask.h>

#include <map>

#include "bench_size.h"

namespace {

// The seeding uses the value that bench::sized returns, which need not be the 100,000 written
// here; check it before comparing timings between runs.
const int kVendasGeradas = bench::sized(100'000);

/// One database for every benchmark here: 100,000 closed sales over about a year, two lines and a payment
/// each, and the registry rows they name.
struct VendaBenchDb {
    VendaBenchDb() {
        // The session is installed before the database and the repositories are created. It is
        // also the first member, so it is destroyed after all of them.
        pdv::installPersistedAppState(&session);
        db = std::make_shared<pdv::AppDatabase>(pdv::sql::Database::fileFactory(dir.filePath(QStringLiteral("app.db"))),
                                                clock);
        auto &c = db->connection();
        // One transaction for the whole seed: with a commit per insert, SQLite would have to
        // finish a separate write for every row.
        c.transaction([&] {
            c.execute(QStringLiteral("INSERT INTO grupo_produtos (id, nome, ativo, ordem, cor_hex, icon_name, "
                                     "ativo_local, empresa_id, data_criacao, data_atualizacao) VALUES ('g1', 'G', 1, "
                                     "0, '#000000', 'x', 1, 'e1', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')"));
            // prod-1 is the product that all lines of the 60-line table name, and it needs group
            // g1 from the statement above.
            c.execute(QStringLiteral("INSERT INTO produto (id, nome, ativo, codigo_produto, valor, ordem, "
                                     "unidade_medida, ativo_local, incide_taxa, permite_desconto, permite_acrescimo, "
                                     "favorito, abre_complementos, empresa_id, grupo_produtos_id, data_criacao, "
                                     "data_atualizacao) VALUES ('prod-1', 'Produto', 1, 1, 10, 0, 'UN', 1, 1, 1, 1, 0, "
                                     "0, 'e1', 'g1', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')"));
            bench::seedClosedSales(c, kVendasGeradas, false);
        });
        auto pessoas = std::make_shared<pdv::PessoasDbRepository>(db);
        // The company id e1 and the terminal value t1 match what mesa60 passes to saveVenda, so
        // the stored table belongs to the same setup that the reads use.
        repo = std::make_shared<pdv::VendaDbRepository>(
            QStringLiteral("e1"), db, pessoas, std::make_shared<pdv::ClientesDbRepository>(db),
            std::make_shared<pdv::PagamentoDbRepository>(db, pessoas), [] { return QStringLiteral("t1"); });
    }

    bench::BenchSession session;
    pdv::SystemClock clock;
    // Declared before db and repo so that it is destroyed after them; the file is removed once its
    // users are gone.
    QTemporaryDir dir;
    std::shared_ptr<pdv::AppDatabase> db;
    std::shared_ptr<pdv::VendaDbRepository> repo;
};

// The seed is expensive and the library may call a benchmark function several times to settle its
// iteration count. The static instance makes it run once, and since every caller asks for it
// before its loop, the cost stays out of the timings.
VendaBenchDb &benchDb() {
    static VendaBenchDb instance;
    return instance;
}

/// A table with 60 lines, stored once.
pdv::VendaPtr mesa60(VendaBenchDb &b) {
    // The lambda runs on the first call only, so the table is created and saved once and later
    // calls return the same pointer. The argument matters only on that first call.
    static pdv::VendaPtr venda = [&b] {
        pdv::UsuarioPdvEntity usuario;
        // The same id is written out again in the bare user read further down; the two must stay
        // equal.
        usuario.id = QStringLiteral("u1");
        pdv::ProdutoEntity produto;
        produto.id = QStringLiteral("prod-1");
        produto.nome = QStringLiteral("Produto");
        produto.valor = 10;
        pdv::VendaPtr v = std::make_shared<pdv::VendaMesaEntity>(pdv::VendaMesaEntity::create(
            b.clock, false, QStringLiteral("12"), {}, pdv::RegistroPagamentosEntity::create({}), usuario));
        for (int i = 0; i < 60; ++i) {
            // Each launch yields a new sale, so v is reassigned. All sixty lines name the same
            // product but are separate launches.
            v = v->addProduto(b.clock, pdv::ProdutoLancadoEntity::create(b.clock, usuario, produto));
        }
        (void)QCoro::waitFor(b.repo->saveVenda(QStringLiteral("e1"), 0, QStringLiteral("t1"), v));
        return v;
    }();
    return venda;
}

void BM_VendaAbrirMesa60Linhas(benchmark::State &state) {
    auto &b = benchDb();
    // Called before the loop so that the sale is already stored when the first read asks for its
    // id.
    const pdv::VendaPtr venda = mesa60(b);
    for (auto _ : state) {
        // The result is dereferenced without a check, which relies on mesa60 having saved this
        // sale in the same database.
        const auto row = QCoro::waitFor(b.repo->getVendaById(venda->id()));
        benchmark::DoNotOptimize(row->produtosLancados.size());
    }
}
BENCHMARK(BM_VendaAbrirMesa60Linhas)->Unit(benchmark::kMillisecond);

// Measures storing a table that already exists. The same numbered sale is sent on each pass, so
// the work does not grow with the number of iterations.
void BM_VendaGuardarMesa60Linhas(benchmark::State &state) {
    auto &b = benchDb();
    // mesa60 returns the base sale type, while copyWith with a sale number is called on the table
    // type, hence the cast.
    const auto venda = std::dynamic_pointer_cast<const pdv::VendaMesaEntity>(mesa60(b));
    // A stored table carries its number (0 while open): the update refuses a sale without one.
    const pdv::VendaPtr numerada =
        std::make_shared<pdv::VendaMesaEntity>(venda->copyWith(b.clock, {.numeroVenda = 0}));
    for (auto _ : state) {
        const auto row = QCoro::waitFor(b.repo->updateVenda(numerada));
        benchmark::DoNotOptimize(row->produtosLancados.size());
    }
}
BENCHMARK(BM_VendaGuardarMesa60Linhas)->Unit(benchmark::kMillisecond);

// Shared body of the three history benchmarks, which differ only in filters and search text. It
// asks for the first page of ten, the same page the bare version gets with LIMIT 10 OFFSET 0.
void historico(benchmark::State &state, pdv::VendaFilters filters, QString busca) {
    auto &b = benchDb();
    for (auto _ : state) {
        const auto page = QCoro::waitFor(b.repo->findManyVendas(filters, pdv::PaginationParams{0, 10, busca}));
        benchmark::DoNotOptimize(page.result.items.size());
    }
}

void BM_VendaHistoricoPagina(benchmark::State &state) { historico(state, {}, {}); }
BENCHMARK(BM_VendaHistoricoPagina)->Unit(benchmark::kMillisecond);

void BM_VendaHistoricoPaginaDoDia(benchmark::State &state) {
    pdv::VendaFilters filters;
    // The range runs from midnight to the last millisecond of one local day, so its exact instants
    // depend on the time zone of the machine. The bare version uses the same two bounds; change
    // them together.
    filters.dataInicio = QDateTime(QDate(2025, 9, 1), QTime(0, 0), Qt::LocalTime);
    filters.dataFim = QDateTime(QDate(2025, 9, 1), QTime(23, 59, 59, 999), Qt::LocalTime);
    historico(state, filters, {});
}
BENCHMARK(BM_VendaHistoricoPaginaDoDia)->Unit(benchmark::kMillisecond);

// No date range is given, so the search text is the only thing that narrows the history.
void BM_VendaHistoricoBusca(benchmark::State &state) { historico(state, {}, QStringLiteral("1234")); }
BENCHMARK(BM_VendaHistoricoBusca)->Unit(benchmark::kMillisecond);

// The same work through the bare C API on the same file: the statements the repository runs, prepared
// once, every column read. A history page reads its ten sales, the count and their fiscal summaries; a
// sale's children are read with one statement per child table, as opening one sale does.

/// The read-back statements of a set of sales, by the number of ids each IN list holds.
class BareReadBack {
public:
    // The handle is borrowed. Both users declare their bare::Db before this object, so the cached
    // statements are destroyed before the connection closes.
    explicit BareReadBack(sqlite3 *db) : m_db(db) {}

    /// Reads the children of the sales; returns the number of rows read.
    std::int64_t run(const std::vector<std::string> &vendaIds, std::int64_t &sink) {
        std::int64_t rows = 0;
        const int n = int(vendaIds.size());
        // Filled by the first read and needed by the next two, because complements and notes hang
        // on the line and not on the sale. It lives outside the block since ids are bound without
        // a copy and must stay unchanged until those reads have finished.
        std::vector<std::string> linhaIds;
        {
            bare::Stmt &s = statement(m_linhas, n, [](const std::string &m) {
                return "SELECT pl.*, p.*, g.* FROM produto_lancado pl LEFT OUTER JOIN produto p ON pl.produto_id = "
                       "p.id LEFT OUTER JOIN grupo_produtos g ON p.grupo_produtos_id = g.id WHERE pl.venda_id IN (" +
                       m + ") ORDER BY pl.data_lancamento ASC";
            });
            // SQLite numbers parameters from 1 while the vector starts at 0.
            for (int i = 0; i < n; ++i) s.bind(i + 1, vendaIds[size_t(i)]);
            rows += s.readAll(sink, &linhaIds);
        }
        const int l = int(linhaIds.size());
        // A sale without lines has neither complements nor notes, so both reads are skipped
        // instead of running with an empty IN list.
        if (l > 0) {
            bare::Stmt &complementos = statement(m_complementos, l, [](const std::string &m) {
                return "SELECT cl.*, cp.* FROM complemento_lancado cl LEFT OUTER JOIN complemento_produto cp ON "
                       "cl.complemento_id = cp.id WHERE cl.produto_lancado_id IN (" +
                       m + ") ORDER BY cl.data_lancamento ASC";
            });
            for (int i = 0; i < l; ++i) complementos.bind(i + 1, linhaIds[size_t(i)]);
            rows += complementos.readAll(sink);
            bare::Stmt &notas = statement(m_notas, l, [](const std::string &m) {
                return "SELECT * FROM observacao_lancada WHERE produto_lancado_id IN (" + m +
                       ") ORDER BY data_lancamento ASC";
            });
            for (int i = 0; i < l; ++i) notas.bind(i + 1, linhaIds[size_t(i)]);
            rows += notas.readAll(sink);
        }
        // Covers the child tables keyed directly by sale id. The SQL is head, placeholders and
        // tail joined together, so three sales give an IN list with three placeholders. The text
        // is only put together when that count has no prepared statement yet.
        const auto porVenda = [&](std::map<int, std::unique_ptr<bare::Stmt>> &family, const char *head,
                                  const char *tail) -> std::int64_t {
            bare::Stmt &s = statement(family, n, [&](const std::string &m) { return head + m + tail; });
            for (int i = 0; i < n; ++i) s.bind(i + 1, vendaIds[size_t(i)]);
            return s.readAll(sink);
        };
        // Outer joins keep a payment in the result even when its method or fiscal form has no row.
        rows += porVenda(m_pagamentos,
                         "SELECT pg.*, m.*, f.* FROM pagamento pg LEFT OUTER JOIN meio_pagamento m ON "
                         "pg.meio_pagamento_id = m.id LEFT OUTER JOIN forma_pagamento_fiscal f ON "
                         "m.forma_pagamento_fiscal_ref = f.nome WHERE pg.venda_id IN (",
                         ") ORDER BY pg.data_criacao ASC");
        {
            // Always one id, however many sales are read. The final condition drops a user without
            // a profile, which the outer join alone would keep. The access map multiplies rows: a
            // profile allowed three payment methods yields three rows, and one with no entries
            // still yields one.
            bare::Stmt &s = statement(m_usuarios, 1, [](const std::string &m) {
                return "SELECT u.*, pf.*, m.*, f.* FROM usuario_pdv u LEFT OUTER JOIN perfil_pdv pf ON "
                       "u.perfil_pdv_id = pf.id LEFT OUTER JOIN perfil_pdv_acesso_meios_pagamento_map a ON "
                       "pf.id = a.perfil_pdv_id LEFT OUTER JOIN meio_pagamento m ON a.meio_pagamento_nome = m.nome "
                       "LEFT OUTER JOIN forma_pagamento_fiscal f ON m.forma_pagamento_fiscal_ref = f.nome WHERE "
                       "(u.id IN (" +
                       m + ")) AND (NOT (pf.id IS NULL))";
            });
            // Bound without a copy: the id outlives the steps.
            static const std::string usuario = "u1";
            s.bind(1, usuario);
            rows += s.readAll(sink);
        }
        rows += resumos(vendaIds, sink);
        rows += porVenda(m_taxas, "SELECT * FROM taxa_lancada WHERE venda_id IN (", ") ORDER BY data_lancamento ASC");
        return rows;
    }

    /// The fiscal summaries of the sales, each sale's newest first: what a history row shows of its note.
    std::int64_t resumos(const std::vector<std::string> &vendaIds, std::int64_t &sink) {
        const int n = int(vendaIds.size());
        // An empty history page returns here, before a statement with no placeholders would be
        // prepared.
        if (n == 0) return 0;
        // The test ocorrido_em IS NULL yields 0 for dated summaries and 1 for undated ones, so
        // within a sale the dated ones come first, newest at the top, and the undated ones last.
        bare::Stmt &s = statement(m_resumos, n, [](const std::string &m) {
            return "SELECT * FROM resumo_fiscal WHERE venda_pos_id IN (" + m +
                   ") ORDER BY venda_pos_id, ocorrido_em IS NULL, ocorrido_em DESC";
        });
        for (int i = 0; i < n; ++i) s.bind(i + 1, vendaIds[size_t(i)]);
        return s.readAll(sink);
    }

private:
    // Prepares a statement the first time a given number of ids is seen and reuses it afterwards,
    // since an IN list has a fixed number of placeholders. Reading ten sales and then three leaves
    // two entries in the family; a second page of ten finds the first one again. The reference
    // stays valid when entries are added, because the map holds pointers.
    template <class Make>
    bare::Stmt &statement(std::map<int, std::unique_ptr<bare::Stmt>> &family, int count, Make make) {
        auto &slot = family[count];
        if (!slot) slot = std::make_unique<bare::Stmt>(m_db, make(bare::marks(count)));
        return *slot;
    }

    sqlite3 *m_db;
    // One map per query. The key is only the number of ids, so two queries sharing a map would
    // receive each other's SQL.
    std::map<int, std::unique_ptr<bare::Stmt>> m_linhas, m_complementos, m_notas, m_pagamentos, m_usuarios,
        m_resumos, m_taxas;
};

std::string bareFile(VendaBenchDb &b) { return b.dir.filePath(QStringLiteral("app.db")).toStdString(); }

// Bare counterpart of the history benchmarks without search. It opens its own connection to the
// file the repository uses, prepares the page and count statements once, and times binding and
// reading only.
void bareHistorico(benchmark::State &state, bool doDia) {
    auto &b = benchDb();
    bare::Db db(bareFile(b));
    // Page and count share this condition, so the totals describe the same set that is being
    // paged. A sale that is neither cancelled nor finished, such as an open table, matches neither
    // test and is left out.
    const std::string where = std::string("(data_cancelamento IS NOT NULL OR data_finalizacao IS NOT NULL)") +
                              (doDia ? " AND data_criacao >= ? AND data_criacao <= ?" : "");
    bare::Stmt page(db.handle(), "SELECT * FROM venda WHERE " + where +
                                     " ORDER BY data_criacao DESC LIMIT ? OFFSET ?");
    // IS NOT NULL yields 0 or 1, so the sums count rows. One cancelled and two finished sales give
    // 3, 1 and 2.
    bare::Stmt count(db.handle(), "SELECT COUNT(*), SUM(data_cancelamento IS NOT NULL), SUM(data_finalizacao IS NOT "
                                  "NULL) FROM venda WHERE " +
                                      where);
    // The day's bounds as the repository stores them (UTC), for 2025-09-01 in Brazil's time zone.
    const std::string inicio = QDateTime(QDate(2025, 9, 1), QTime(0, 0), Qt::LocalTime)
                                   .toUTC()
                                   .toString(Qt::ISODateWithMs)
                                   .toStdString();
    // Stored dates are compared as text, which follows time order because both sides are UTC in
    // the same fixed-width format. At three hours behind UTC this bound is
    // 2025-09-02T02:59:59.999Z, on the next calendar day.
    const std::string fim = QDateTime(QDate(2025, 9, 1), QTime(23, 59, 59, 999), Qt::LocalTime)
                                .toUTC()
                                .toString(Qt::ISODateWithMs)
                                .toStdString();
    BareReadBack readBack(db.handle());
    std::int64_t sink = 0;
    bare::startClean();
    for (auto _ : state) {
        // Position of the LIMIT parameter. Without a day it is 1 and OFFSET is 2; with a day the
        // two dates take positions 1 and 2, which moves them to 3 and 4.
        int at = 1;
        if (doDia) {
            page.bind(1, inicio);
            page.bind(2, fim);
            count.bind(1, inicio);
            count.bind(2, fim);
            at = 3;
        }
        page.bind(at, std::int64_t(10));
        page.bind(at + 1, std::int64_t(0));
        // Collects the ids of this page for the summaries read below. It is declared inside the
        // loop so that each pass starts empty, and it outlives that read, which binds the strings
        // without copying them.
        std::vector<std::string> ids;
        sink += page.readAll(sink, &ids);
        sink += count.readAll(sink);
        // Only the summaries are read here, not the full set of children, because a history row
        // needs no lines or payments.
        sink += readBack.resumos(ids, sink);
    }
    benchmark::DoNotOptimize(sink);
}

void BM_Bare_VendaHistoricoPagina(benchmark::State &state) { bareHistorico(state, false); }
BENCHMARK(BM_Bare_VendaHistoricoPagina)->Unit(benchmark::kMillisecond);

void BM_Bare_VendaHistoricoPaginaDoDia(benchmark::State &state) { bareHistorico(state, true); }
BENCHMARK(BM_Bare_VendaHistoricoPaginaDoDia)->Unit(benchmark::kMillisecond);

/// A stored row's values, kept to be bound again.
struct BareRow {
    // Owned copies made with sqlite3_value_dup and released in the destructor.
    std::vector<sqlite3_value *> values;
    BareRow() = default;
    // A copied row would hold the same pointers and both destructors would free them, so copying
    // is ruled out.
    BareRow(const BareRow &) = delete;
    // The moved-from vector is left empty, so its destructor frees nothing. The vector of rows
    // needs this move when it grows.
    BareRow(BareRow &&other) noexcept : values(std::move(other.values)) {}
    ~BareRow() {
        for (sqlite3_value *v : values) sqlite3_value_free(v);
    }
};

// Reads every row the statement returns for one id and keeps the values beyond the statement's
// life. SQLite's own column values last only until the next step, which is why each is duplicated.
// The loop stops at the first result that is not a row.
std::vector<BareRow> bareRows(sqlite3 *db, const std::string &sql, const std::string &id) {
    bare::Stmt s(db, sql);
    s.bind(1, id);
    std::vector<BareRow> out;
    while (sqlite3_step(s.handle()) == SQLITE_ROW) {
        BareRow row;
        for (int i = 0; i < sqlite3_column_count(s.handle()); ++i)
            row.values.push_back(sqlite3_value_dup(sqlite3_column_value(s.handle(), i)));
        out.push_back(std::move(row));
    }
    return out;
}

// Storing the 60-line table: rewrite the sale row, replace its lines, read it back, in one transaction.
void BM_Bare_VendaGuardarMesa60Linhas(benchmark::State &state) {
    auto &b = benchDb();
    // Asking for the table also stores it if no earlier benchmark has, and that must happen before
    // this function reads its rows. The string stays alive for the whole function because it is
    // bound without a copy.
    const std::string vendaId = mesa60(b)->id().toStdString();
    bare::Db db(bareFile(b));
    sqlite3 *h = db.handle();
    // This one list drives both the SELECT that saves the values and the SET clause that writes
    // them back, so value i always belongs to column i. Columns must be separated by a comma and
    // one space, since the text is split on exactly that.
    const char *const updated =
        "numero_venda, codigo_venda, senha, tipo_venda, identificacao, numero_mesa, status_mesa, valor_final, "
        "total_desconto, total_acrescimo, tipo_desconto, valor_desconto, tipo_acrescimo, valor_acrescimo, "
        "data_ultima_modificacao, data_ultimo_produto_lancado, data_cancelamento, motivo_cancelamento, "
        "first_synced_at, finalizacao_synced_at, feedback_emissao_fiscal, documento_cpf_cnpj, client_id, "
        "ultimo_responsavel_id, cancelado_por_id";
    const std::vector<BareRow> venda = bareRows(h, std::string("SELECT ") + updated + " FROM venda WHERE id = ?", vendaId);
    // SELECT * returns the columns in table order, which is what the INSERT without a column list
    // relies on.
    const std::vector<BareRow> linhas = bareRows(h, "SELECT * FROM produto_lancado WHERE venda_id = ?", vendaId);
    std::string sets;
    {
        const QStringList columns = QString::fromLatin1(updated).split(QStringLiteral(", "));
        // Builds "numero_venda = ?, codigo_venda = ?" and so on; the separator is left out before
        // the first column.
        for (const QString &column : columns) sets += (sets.empty() ? "" : ", ") + column.toStdString() + " = ?";
    }
    // The list has 25 columns, so the sale id becomes parameter 26 of the UPDATE. Taking the front
    // row requires that the sale and at least one line were found.
    const int setCount = int(venda.front().values.size());
    const int lineColumns = int(linhas.front().values.size());
    // IMMEDIATE takes the write lock at the start, not at the first write.
    bare::Stmt begin(h, "BEGIN IMMEDIATE");
    bare::Stmt commit(h, "COMMIT");
    bare::Stmt update(h, "UPDATE venda SET " + sets + " WHERE id = ?");
    bare::Stmt linhaIds(h, "SELECT id FROM produto_lancado WHERE venda_id = ?");
    // The placeholder count is fixed at the number of lines read above. That holds on each pass
    // because the same lines are put back before the commit.
    bare::Stmt apagaComplementos(h, "DELETE FROM complemento_lancado WHERE produto_lancado_id IN (" +
                                        bare::marks(int(linhas.size())) + ")");
    bare::Stmt apagaNotas(h, "DELETE FROM observacao_lancada WHERE produto_lancado_id IN (" +
                                 bare::marks(int(linhas.size())) + ")");
    bare::Stmt apagaLinhas(h, "DELETE FROM produto_lancado WHERE venda_id = ?");
    bare::Stmt apagaPagamentos(h, "DELETE FROM pagamento WHERE venda_id = ?");
    bare::Stmt apagaTaxas(h, "DELETE FROM taxa_lancada WHERE venda_id = ?");
    bare::Stmt insere(h, "INSERT INTO produto_lancado VALUES (" + bare::marks(lineColumns) + ")");
    bare::Stmt releVenda(h, "SELECT * FROM venda WHERE id = ?");
    BareReadBack readBack(h);
    std::int64_t sink = 0;
    bare::startClean();
    for (auto _ : state) {
        begin.run();
        for (int i = 0; i < setCount; ++i) update.bindValue(i + 1, venda.front().values[size_t(i)]);
        update.bind(setCount + 1, vendaId).run();
        linhaIds.bind(1, vendaId);
        std::vector<std::string> ids;
        // SQLite's text pointer is valid only until the next step, so each id is copied into a
        // string.
        while (sqlite3_step(linhaIds.handle()) == SQLITE_ROW) {
            ids.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(linhaIds.handle(), 0)));
        }
        // A statement that has been stepped must be reset before it can be bound again on the next
        // pass.
        sqlite3_reset(linhaIds.handle());
        // Binding starts only after ids is complete. The strings are bound without a copy, and a
        // vector that was still growing could move them.
        for (size_t i = 0; i < ids.size(); ++i) {
            apagaComplementos.bind(int(i) + 1, ids[i]);
            apagaNotas.bind(int(i) + 1, ids[i]);
        }
        // Complements and notes go before the lines they refer to, using the ids collected while
        // those lines still existed.
        apagaComplementos.run();
        apagaNotas.run();
        apagaLinhas.bind(1, vendaId).run();
        apagaPagamentos.bind(1, vendaId).run();
        apagaTaxas.bind(1, vendaId).run();
        // Puts back the rows saved before the loop with their original ids, so the next pass finds
        // the same table to replace.
        for (const BareRow &linha : linhas) {
            for (int i = 0; i < lineColumns; ++i) insere.bindValue(i + 1, linha.values[size_t(i)]);
            insere.run();
        }
        releVenda.bind(1, vendaId);
        sink += releVenda.readAll(sink);
        // Read inside the open transaction, which sees its own changes before the commit. The
        // temporary vector lives until the call returns, long enough for the ids bound from it.
        sink += readBack.run({vendaId}, sink);
        // The commit is inside the loop, so the cost of writing the changes to the file counts
        // towards the measured time.
        commit.run();
    }
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_Bare_VendaGuardarMesa60Linhas)->Unit(benchmark::kMillisecond);

} // namespace
