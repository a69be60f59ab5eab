// The sales history over 100,000 stored sales: a page as the screen loads it (through the repository, each
// sale as its row shows it and formatted as that row) beside the bare platform reading the same rows through
// plain statements; opening a row's statement; and a fiscal watch emission that changes nothing.
#include "app_kit/app_router.h"
#include "app_kit/nav/ff_parameters.h"
#include "backend/schema/util/param_serialization.h"
#include "core/pdv_application/actions/venda_list_actions.h"
#include "core/shared/application/app_database_source.h"
#include "core/venda/application/use_cases/list_venda_local_use_case.h"
#include "core/venda/factories/make_list_venda_local.h"
#include "database/local_db/app_database.h"
#include "pages/venda/historico_vendas/historico_vendas_model.h"
#include "shared/async/clock.h"
#include "shared/async/scheduler.h"
#include "shared/helpers/persisted_app_state.h"
#include "ui/gate/usuario_pdv_reader.h"
#include "ui/overlays/notifier.h"

#include "closed_sales_seed.h"

#include <QQmlEngine>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <qcorotask.h>

#include "bench_size.h"

namespace {

const int kHistoricoVendas = bench::sized(100'000);

class HistoricoBenchSource final : public pdv::AppDatabaseSource {
public:
    explicit HistoricoBenchSource(std::shared_ptr<pdv::AppDatabase> db) : m_db(std::move(db)) {}
    [[nodiscard]] bool isInitialized() const override { return true; }
    [[nodiscard]] std::shared_ptr<pdv::AppDatabase> appDb() const override { return m_db; }

private:
    std::shared_ptr<pdv::AppDatabase> m_db;
};

/// 100,000 closed counter sales, one every five minutes from March 2025, two lines and a payment each; one
/// in ten cancelled; every tenth with a fiscal summary.
struct HistoricoBenchDb {
    explicit HistoricoBenchDb(int vendas = kHistoricoVendas, bool resumos = true) {
        pdv::installPersistedAppState(&session);
        db = std::make_shared<pdv::AppDatabase>(pdv::sql::Database::fileFactory(dir.filePath(QStringLiteral("app.db"))),
                                                clock);
        auto &c = db->connection();
        // Written as a first sync writes them: the kept counts and search index made once at the end.
        pdv::AppDatabase::suspendKeptHistory(c);
        c.transaction([&] {
            bench::seedClosedSales(c, vendas, resumos);
        });
        pdv::AppDatabase::ensureKeptHistory(c);
        source = std::make_unique<HistoricoBenchSource>(db);
        listar = pdv::makeListVendasUseCase(*source);
    }

    bench::BenchSession session;
    pdv::SystemClock clock;
    QTemporaryDir dir;
    std::shared_ptr<pdv::AppDatabase> db;
    std::unique_ptr<HistoricoBenchSource> source;
    std::shared_ptr<pdv::ListVendasLocalUseCase> listar;
};

HistoricoBenchDb &historicoDb() {
    static HistoricoBenchDb instance;
    return instance;
}

struct PaginaPedida {
    int offset = 0;
    std::optional<QDateTime> inicio{};
    std::optional<QDateTime> fim{};
    std::optional<QString> busca{};
};

const PaginaPedida kPrimeira{};
const PaginaPedida kOffset5000{5000};
const PaginaPedida kUmDia{0, QDateTime(QDate(2025, 9, 1), QTime(0, 0)), QDateTime(QDate(2025, 9, 1), QTime(23, 59, 59, 999))};
const PaginaPedida kBusca{0, std::nullopt, std::nullopt, QStringLiteral("1234")};

/// The page as the history screen takes it: records and rows.
QCoro::Task<std::vector<pdv::HistoricoVendaRow>> carregarPagina(HistoricoBenchDb &b, PaginaPedida p) {
    QCoro::Task<pdv::ListVendasOutputStruct> loading =
        pdv::vendaListVendasLocal(*b.listar, p.inicio, p.fim, p.busca, std::nullopt, false, false, p.offset);
    const pdv::ListVendasOutputStruct page = co_await std::move(loading);
    std::vector<pdv::HistoricoVendaRow> rows;
    for (const pdv::VendaEntityStruct &v : page.vendas()) rows.push_back(pdv::historicoVendaRow(v, b.clock));
    co_return rows;
}

void paginaDoHistorico(benchmark::State &state, const PaginaPedida &p) {
    auto &b = historicoDb();
    for (auto _ : state) {
        const std::vector<pdv::HistoricoVendaRow> rows = QCoro::waitFor(carregarPagina(b, p));
        benchmark::DoNotOptimize(rows.size());
    }
}

/// The bare platform: the same page, its fiscal summaries and the counts, through plain statements.
void paginaCrua(benchmark::State &state, const PaginaPedida &p) {
    auto &b = historicoDb();
    auto &c = b.db->connection();
    QString where = QStringLiteral("(data_cancelamento IS NOT NULL OR data_finalizacao IS NOT NULL)");
    pdv::sql::SqlParams values;
    if (p.inicio) {
        where += QStringLiteral(" AND data_criacao >= ? AND data_criacao <= ?");
        values.emplace_back(p.inicio->toUTC().toString(Qt::ISODateWithMs));
        values.emplace_back(p.fim->toUTC().toString(Qt::ISODateWithMs));
    }
    if (p.busca) {
        where += QStringLiteral(" AND (numero_venda = ? OR codigo_venda LIKE ? ESCAPE '\\' OR senha LIKE ? ESCAPE '\\' "
                                "OR numero_mesa LIKE ? ESCAPE '\\' OR id IN (SELECT venda_pos_id FROM resumo_fiscal "
                                "WHERE numero = ?))");
        const QString pattern = u'%' + *p.busca + u'%';
        values.insert(values.end(), {p.busca->toLongLong(), pattern, pattern, pattern, p.busca->toLongLong()});
    }
    for (auto _ : state) {
        pdv::sql::SqlParams page = values;
        page.emplace_back(10);
        page.emplace_back(p.offset);
        const auto ids = c.select(QStringLiteral("SELECT * FROM venda WHERE %1 ORDER BY data_criacao DESC LIMIT ? "
                                                 "OFFSET ?").arg(where),
                                  page);
        pdv::sql::SqlParams vendaIds;
        QStringList marks;
        for (const auto &row : ids) {
            vendaIds.push_back(row.at(0));
            marks << QStringLiteral("?");
        }
        if (!vendaIds.empty()) {
            benchmark::DoNotOptimize(c.select(QStringLiteral("SELECT * FROM resumo_fiscal WHERE venda_pos_id IN (%1) "
                                                             "ORDER BY venda_pos_id, ocorrido_em IS NULL, "
                                                             "ocorrido_em DESC")
                                                  .arg(marks.join(QStringLiteral(", "))),
                                              vendaIds)
                                         .size());
        }
        benchmark::DoNotOptimize(c.selectFirst(QStringLiteral("SELECT COUNT(*), SUM(data_cancelamento IS NOT NULL), "
                                                              "SUM(data_finalizacao IS NOT NULL) FROM venda WHERE %1")
                                                   .arg(where),
                                               values));
    }
}

// ---- the first page at any size: its counts come from the totals kept as sales are written

/// The first page as the screen opens it, over a history of `vendas` closed sales.
void primeiraPaginaEm(benchmark::State &state, HistoricoBenchDb &b) {
    for (auto _ : state) {
        const std::vector<pdv::HistoricoVendaRow> rows = QCoro::waitFor(carregarPagina(b, kPrimeira));
        benchmark::DoNotOptimize(rows.size());
    }
}
void BM_HistoricoAbreEmMilVendas(benchmark::State &s) {
    static HistoricoBenchDb mil(bench::sized(1'000), false);
    primeiraPaginaEm(s, mil);
}
HistoricoBenchDb &umMilhaoDeVendas() {
    static HistoricoBenchDb milhao(bench::sized(1'000'000), false);
    return milhao;
}
void BM_HistoricoAbreEmUmMilhaoDeVendas(benchmark::State &s) { primeiraPaginaEm(s, umMilhaoDeVendas()); }
BENCHMARK(BM_HistoricoAbreEmMilVendas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoricoAbreEmUmMilhaoDeVendas)->Unit(benchmark::kMillisecond);

// ---- a search over a million closed sales, as its rows come once the field has rested after the last key:
// by a sale's code, its number and its senha (a thousand sales hold each), through the history's index

void buscaEmUmMilhao(benchmark::State &state, const QString &texto, std::size_t linhas) {
    auto &b = umMilhaoDeVendas();
    const int n = bench::sized(1'000'000);
    const PaginaPedida pedido{0, std::nullopt, std::nullopt, texto};
    std::size_t achadas = 0;
    for (auto _ : state) {
        achadas = QCoro::waitFor(carregarPagina(b, pedido)).size();
        benchmark::DoNotOptimize(achadas);
    }
    if (n == 1'000'000 && achadas != linhas) state.SkipWithError("a busca não achou as vendas esperadas");
    state.counters["linhas"] = double(achadas);
}
void BM_HistoricoBuscaCodigoEmUmMilhao(benchmark::State &s) { buscaEmUmMilhao(s, bench::codigoDaVenda(765'432), 1); }
void BM_HistoricoBuscaNumeroEmUmMilhao(benchmark::State &s) { buscaEmUmMilhao(s, QStringLiteral("765433"), 1); }
void BM_HistoricoBuscaSenhaEmUmMilhao(benchmark::State &s) { buscaEmUmMilhao(s, QStringLiteral("573"), 10); }
// Two characters: no run of three for the index, every sale read as before it.
void BM_HistoricoBuscaCurtaEmUmMilhao(benchmark::State &s) { buscaEmUmMilhao(s, QStringLiteral("57"), 10); }
BENCHMARK(BM_HistoricoBuscaCodigoEmUmMilhao)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoricoBuscaNumeroEmUmMilhao)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoricoBuscaSenhaEmUmMilhao)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoricoBuscaCurtaEmUmMilhao)->Unit(benchmark::kMillisecond);

void BM_HistoricoPrimeiraPagina(benchmark::State &s) { paginaDoHistorico(s, kPrimeira); }
void BM_HistoricoPrimeiraPaginaCrua(benchmark::State &s) { paginaCrua(s, kPrimeira); }
void BM_HistoricoOffset5000(benchmark::State &s) { paginaDoHistorico(s, kOffset5000); }
void BM_HistoricoOffset5000Crua(benchmark::State &s) { paginaCrua(s, kOffset5000); }
void BM_HistoricoUmDia(benchmark::State &s) { paginaDoHistorico(s, kUmDia); }
void BM_HistoricoUmDiaCrua(benchmark::State &s) { paginaCrua(s, kUmDia); }
void BM_HistoricoBusca(benchmark::State &s) { paginaDoHistorico(s, kBusca); }
void BM_HistoricoBuscaCrua(benchmark::State &s) { paginaCrua(s, kBusca); }
BENCHMARK(BM_HistoricoPrimeiraPagina)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoricoPrimeiraPaginaCrua)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoricoOffset5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoricoOffset5000Crua)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoricoUmDia)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoricoUmDiaCrua)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoricoBusca)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoricoBuscaCrua)->Unit(benchmark::kMillisecond);

// ---- opening a row's statement

/// What the statement's route gets from a tap on the first row of the first page: the sale whole, read as
/// it opens (its lines, payments, users, fees and summary), carried in the route's extra and read from it
/// as the statement's screen does.
void BM_HistoricoAbrirExtrato(benchmark::State &state) {
    auto &b = historicoDb();
    const std::vector<pdv::HistoricoVendaRow> rows = QCoro::waitFor(carregarPagina(b, kPrimeira));
    const QString id = rows.front().vendaId;
    for (auto _ : state) {
        std::optional<pdv::VendaEntityStruct> venda = QCoro::waitFor(pdv::vendaDoHistorico(*b.listar, id));
        pdv::NavigationExtra extra{{QStringLiteral("venda"), std::any(std::move(*venda))}};
        const pdv::FFParameters params({}, {}, std::move(extra));
        benchmark::DoNotOptimize(
            params.getParam<pdv::VendaEntityStruct>(QStringLiteral("venda"))->produtosLancados().size());
    }
}
BENCHMARK(BM_HistoricoAbrirExtrato)->Unit(benchmark::kMicrosecond);

/// The same tap when the list held each sale whole and handed it over as the text of a query parameter.
void BM_HistoricoAbrirExtratoJaLido(benchmark::State &state) {
    auto &b = historicoDb();
    const std::vector<pdv::HistoricoVendaRow> rows = QCoro::waitFor(carregarPagina(b, kPrimeira));
    const std::optional<pdv::VendaEntityStruct> venda =
        QCoro::waitFor(pdv::vendaDoHistorico(*b.listar, rows.front().vendaId));
    for (auto _ : state) {
        const std::optional<QString> param = pdv::serializeParam(*venda);
        benchmark::DoNotOptimize(pdv::deserializeParam<pdv::VendaEntityStruct>(*param)->produtosLancados().size());
    }
}
BENCHMARK(BM_HistoricoAbrirExtratoJaLido)->Unit(benchmark::kMicrosecond);

// ---- a watch emission that changes nothing

class SemRotas final : public pdv::Router {
public:
    void goNamed(const QString &, const QueryParameters &, pdv::NavigationExtra, pdv::NavigationMode,
                 std::optional<pdv::TransitionInfo>) override {}
    void safePop() override {}
    [[nodiscard]] QString currentLocation() const override { return {}; }
    [[nodiscard]] QQuickWindow *rootWindow() const override { return nullptr; }
};
class SemSenha final : public pdv::PasswordPrompter {
public:
    QCoro::Task<std::optional<pdv::UsuarioPdvEntity>> renderModal(pdv::PasswordInputRenderer) override {
        co_return std::nullopt;
    }
    void renderPage(pdv::PasswordInputRenderer, pdv::PinPassOnSuccess) override {}
};
class SemUsuarios final : public pdv::UsuarioPdvReader {
public:
    QCoro::Task<std::optional<pdv::UsuarioPdvEntity>> findById(QString) override { co_return std::nullopt; }
};

void BM_HistoricoEmissaoSemMudanca(benchmark::State &state) {
    auto &b = historicoDb();
    QQmlEngine engine;
    pdv::AppRouter appRouter;
    pdv::QtScheduler scheduler;
    pdv::Notifier notifier(engine, appRouter, scheduler);
    SemRotas router;
    SemSenha prompter;
    SemUsuarios usuarios;
    pdv::HistoricoVendasParams params;
    params.usuarioPdv = pdv::UsuarioPdvEntityStruct({.id = QStringLiteral("u1")});
    pdv::HistoricoVendasModel model({b.clock, scheduler, router, notifier, prompter, usuarios, *b.source},
                                    std::move(params));
    (void)QCoro::waitFor(model.listVendas(true, QString()));
    // What the watch hands over: the newest summary of each listed sale that has one.
    QHash<QString, pdv::ResumoFiscalEntity> resumos;
    for (const pdv::VendaEntityStruct &v : model.vendas()) {
        if (v.hasResumoFiscal()) resumos.insert(v.id(), pdv::ResumoFiscalEntity::fromStruct(v.resumoFiscal()));
    }
    (void)model.applyResumosFiscais(resumos);
    for (auto _ : state) benchmark::DoNotOptimize(model.applyResumosFiscais(resumos));
}
BENCHMARK(BM_HistoricoEmissaoSemMudanca)->Unit(benchmark::kMicrosecond);

} // namespace
