// The menu reads that the sale screens run on every keystroke of a search: products over a large menu,
// and the complement groups of the menu with their complements.
#include "core/cardapio/repositories/cardapio_db_repository.h"
#include "database/local_db/app_database.h"
#include "shared/async/clock.h"
#include "shared/sql/search_fold.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <qcorotask.h>

#include "bare_sqlite.h"

#include "bench_size.h"

namespace {

const QString kBenchDate = QStringLiteral("2026-01-05T10:00:00.000Z");

std::shared_ptr<pdv::AppDatabase> openMenuIn(const QTemporaryDir &dir, const pdv::Clock &clock) {
    auto db = std::make_shared<pdv::AppDatabase>(
        pdv::sql::Database::fileFactory(dir.filePath(QStringLiteral("app.db"))), clock);
    (void)db->connection();
    return db;
}

/// The finished task's value: the repository's reads run at once and hand back finished tasks.
template <class T>
T finished(QCoro::Task<T> task) {
    std::optional<T> out;
    auto take = [](QCoro::Task<T> inner, std::optional<T> &value) -> QCoro::Task<> {
        value.emplace(co_await std::move(inner));
    };
    auto running = take(std::move(task), out);
    if (!out) throw std::runtime_error("the read did not finish at once");
    return std::move(*out);
}

// 10,000 products in 50 groups; one in ten is a "Pizza", and every product has an EAN code.
void putProdutos(pdv::AppDatabase &db) {
    auto &c = db.connection();
    c.transaction([&] {
        for (int g = 0; g < 50; ++g) {
            c.execute(QStringLiteral("INSERT INTO grupo_produtos (id, nome, ativo, ordem, cor_hex, icon_name, "
                                     "ativo_local, empresa_id, data_criacao, data_atualizacao) "
                                     "VALUES (?, ?, 1, ?, '#1E88E5', 'pizza', 1, 'e1', ?, ?)"),
                      {QStringLiteral("g%1").arg(g), QStringLiteral("Grupo %1").arg(g), g, kBenchDate, kBenchDate});
        }
        for (int i = 0; i < bench::sized(10'000); ++i) {
            const QString nome = (i % 10 == 0 ? QStringLiteral("Pizza sabor %1") : QStringLiteral("Lanche número %1"))
                                     .arg(i);
            c.execute(QStringLiteral("INSERT INTO produto (id, nome, ativo, codigo_produto, codigo_ean, valor, ordem, "
                                     "unidade_medida, ativo_local, incide_taxa, permite_desconto, permite_acrescimo, "
                                     "favorito, abre_complementos, empresa_id, grupo_produtos_id, data_criacao, "
                                     "data_atualizacao) VALUES (?, ?, 1, ?, ?, 25.0, ?, 'UN', 1, 1, 1, 1, 0, 0, 'e1', "
                                     "?, ?, ?)"),
                      {QStringLiteral("p%1").arg(i), nome, i, QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')),
                       i, QStringLiteral("g%1").arg(i % 50), kBenchDate, kBenchDate});
        }
    });
}

// The product list's search: "pizza" over 10,000 products (1,000 match), active here and in the registry.
// Arg 1 reads the whole menu with no search.
void BM_FindManyProdutos(benchmark::State &state) {
    const bool semBusca = state.range(0) == 1;
    pdv::SystemClock clock;
    QTemporaryDir dir;
    auto db = openMenuIn(dir, clock);
    putProdutos(*db);
    pdv::CardapioDbRepository repo(db);
    const std::optional<QString> search = semBusca ? std::nullopt : std::optional(QStringLiteral("pizza"));
    const pdv::ProdutoFilterOptions filter{.ativo = true, .ativoLocal = true};
    std::size_t found = 0;
    for (auto _ : state) {
        found = finished(repo.findManyProdutos(search, filter)).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["produtos"] = double(found);
}
BENCHMARK(BM_FindManyProdutos)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 200 complement groups of 10 complements each (every third inactive), over 2,000 complements.
void putGruposComplementos(pdv::AppDatabase &db) {
    auto &c = db.connection();
    c.transaction([&] {
        for (int k = 0; k < bench::sized(2'000); ++k) {
            c.execute(QStringLiteral("INSERT INTO complemento_produto (id, nome, valor, tipo_impacto_preco, ativo, "
                                     "empresa_id, data_criacao, data_atualizacao) VALUES (?, ?, 2.5, 'aumenta', ?, "
                                     "'e1', ?, ?)"),
                      {QStringLiteral("c%1").arg(k), QStringLiteral("Complemento %1").arg(k), k % 3 != 0, kBenchDate,
                       kBenchDate});
        }
        for (int g = 0; g < 200; ++g) {
            c.execute(QStringLiteral("INSERT INTO grupo_complementos (id, nome, obrigatorio, qtd_minima, qtd_maxima, "
                                     "ordem, ativo, empresa_id, data_criacao, data_atualizacao) "
                                     "VALUES (?, ?, 0, 0, 3, ?, 1, 'e1', ?, ?)"),
                      {QStringLiteral("gc%1").arg(g), QStringLiteral("Grupo %1").arg(g), g, kBenchDate, kBenchDate});
            for (int k = 0; k < 10; ++k) {
                c.execute(QStringLiteral("INSERT INTO complemento_grupo_complementos_map (id, complemento_id, "
                                         "grupo_complementos_id, empresa_id, data_criacao) VALUES (?, ?, ?, 'e1', ?)"),
                          {QStringLiteral("m%1-%2").arg(g).arg(k), QStringLiteral("c%1").arg(g * 10 + k),
                           QStringLiteral("gc%1").arg(g), kBenchDate});
            }
        }
    });
}

// The complement-group list with ativo true: every group, each with its active complements.
void BM_FindManyGruposComplementos(benchmark::State &state) {
    pdv::SystemClock clock;
    QTemporaryDir dir;
    auto db = openMenuIn(dir, clock);
    putGruposComplementos(*db);
    pdv::CardapioDbRepository repo(db);
    std::size_t found = 0;
    for (auto _ : state) {
        found = finished(repo.findManyGruposComplementos(QString(), {.ativo = true})).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["grupos"] = double(found);
}
BENCHMARK(BM_FindManyGruposComplementos)->Unit(benchmark::kMillisecond);

// The same reads through the bare C API on the same file: the products that pass the filter (and the
// search, folded as the program folds it), then every product group, every column read.
void BM_Bare_FindManyProdutos(benchmark::State &state) {
    const bool semBusca = state.range(0) == 1;
    pdv::SystemClock clock;
    QTemporaryDir dir;
    auto db = openMenuIn(dir, clock);
    putProdutos(*db);
    bare::Db bareDb(dir.filePath(QStringLiteral("app.db")).toStdString());
    // The search folds case and accents in SQL, with the same function the program's connections have.
    pdv::sql::registerSearchFold(bareDb.handle());
    const std::string busca = semBusca ? std::string()
                                       : std::string("((pdv_fold(\"produto\".\"nome\") LIKE ? ESCAPE '\\') OR "
                                                     "(\"produto\".\"codigo_ean\" LIKE ? ESCAPE '\\')) AND ");
    bare::Stmt produtos(bareDb.handle(), "SELECT \"produto\".* FROM \"produto\" WHERE " + busca +
                                             "(\"produto\".\"ativo\" = ?) AND (\"produto\".\"ativo_local\" = ?)");
    bare::Stmt grupos(bareDb.handle(), "SELECT * FROM \"grupo_produtos\"");
    std::int64_t sink = 0;
    std::int64_t found = 0;
    // Bound without a copy: the pattern outlives every step.
    const std::string pattern = "%pizza%";
    bare::startClean();
    for (auto _ : state) {
        int at = 1;
        if (!semBusca) {
            produtos.bind(1, pattern);
            produtos.bind(2, pattern);
            at = 3;
        }
        produtos.bind(at, std::int64_t(1));
        produtos.bind(at + 1, std::int64_t(1));
        found = produtos.readAll(sink);
        sink += grupos.readAll(sink);
    }
    benchmark::DoNotOptimize(sink);
    state.counters["produtos"] = double(found);
}
BENCHMARK(BM_Bare_FindManyProdutos)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
