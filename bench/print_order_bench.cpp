// What every table save pays for the kitchen: the delta of a large sale against its stored prints, and
// storing the pending print event of a large order in the local file. Each beside the bare platform
// doing the same work (plain hash sums; the same rows through plain statements).
#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/print/application/services/delta_order_print_calculator.h"
#include "core/print/application/services/order_print_sync_facade.h"
#include "core/print/domain/value_objects/print_row_id.h"
#include "core/print/infra/repositories/order_printing_job_db_repository.h"
#include "database/local_db/app_database.h"
#include "shared/async/clock.h"

#include <QHash>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <qcorotask.h>

#include "bare_sqlite.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>

namespace {

// Two pairs of benchmarks, each timing the application's path and then a bare counterpart over
// matching data. The first pair stays in memory: lancadoComExtras() builds the sale,
// historicoDeImpressoes() the prints already stored for it, and the two meet through equal ids
// such as "pl-7". The second pair writes evento30Linhas() into a database file in a temporary
// folder owned by PrintDb, once through the facade and once through prepared statements. Inputs
// are built before the timed loops, so only the calculation or the storing is measured. A change
// to the rows on one side of a pair has to be made on the other too.
constexpr int kLinhasVenda = 100;
// With 100 lines in each event this gives 2,000 printed lines and, at two complements a line,
// 4,000 printed complements to go through in every iteration.
constexpr int kEventos = 20;
constexpr int kLinhasEvento = 30;

// Builds sale line i. Products repeat after 40, so of 100 lines products 0 to 19 appear three
// times and 20 to 39 twice, while the line ids stay unique. Quantities cycle through 1, 2, 3, 4.
// The line, complement and note ids have to keep the same form as in linhaImpressa(), or sale and
// history no longer speak of the same things.
pdv::ProdutoLancadoEntity lancadoComExtras(int i) {
    pdv::ProdutoLancadoEntity::Fields f;
    f.id = QStringLiteral("pl-%1").arg(i);
    f.produto.id = QStringLiteral("prod-%1").arg(i % 40);
    f.produto.nome = QStringLiteral("Produto %1").arg(i % 40);
    f.produto.valor = 10;
    f.quantidade = 1 + i % 4;
    f.valorUnitario = pdv::SaleValue::fromDouble(10);
    f.valorUnitarioOriginal = f.valorUnitario;
    f.dataLancamento = QDateTime::currentDateTime();
    for (int c = 0; c < 2; ++c) {
        pdv::ComplementoProdutoEntity complemento;
        complemento.id = QStringLiteral("c-%1").arg(c);
        complemento.nome = QStringLiteral("Complemento %1").arg(c);
        complemento.valor = 2;
        complemento.tipoImpactoPreco = QStringLiteral("aumenta");
        f.complementos.push_back(pdv::ComplementoLancadoEntity::load(complemento, f.dataLancamento, QStringLiteral("g"),
                                                                     f.id + QString::number(c), 1 + (i + c) % 2));
    }
    f.observacoes.push_back(pdv::ObservacaoProdutoLancadaEntity::load(f.id + QStringLiteral("-obs"),
                                                                      QStringLiteral("sem cebola"), f.dataLancamento));
    return pdv::ProdutoLancadoEntity::load(std::move(f));
}

// The printed counterpart of sale line i, with the same line, product, complement and note ids.
// Only the line's quantity comes from the caller; each complement stays at 0.05 whatever that
// quantity is.
pdv::ProdutoPrintingEntity linhaImpressa(int i, double quantidade) {
    pdv::ProdutoPrintingEntity linha;
    linha.produtoLancadoId = QStringLiteral("pl-%1").arg(i);
    linha.produtoId = QStringLiteral("prod-%1").arg(i % 40);
    linha.nome = QStringLiteral("Produto %1").arg(i % 40);
    linha.valorUnitario = 10;
    linha.quantidade = quantidade;
    for (int c = 0; c < 2; ++c) {
        linha.complementosPrinting.push_back({QStringLiteral("c-%1").arg(c), QStringLiteral("Complemento %1").arg(c),
                                              0.05, QStringLiteral("aumenta")});
    }
    linha.observacoesProdutoPrinting.push_back({linha.produtoLancadoId + QStringLiteral("-obs"), QStringLiteral("sem cebola")});
    return linha;
}

// Twenty saves of the table, each having printed a little of every line.
std::vector<pdv::OrderPrintingJobEntity> historicoDeImpressoes() {
    std::vector<pdv::OrderPrintingJobEntity> events;
    for (int e = 0; e < kEventos; ++e) {
        pdv::OrderPrintingJobEntity event;
        event.id = QStringLiteral("ev-%1").arg(e);
        event.vendaId = QStringLiteral("v-1");
        // Over the 20 events a line adds up to about 20 x 0.1 = 2 printed units and each of its
        // complements to about 20 x 0.05 = 1. Against sold quantities of 1 to 4, some lines are
        // then below the printed sum, some at it and some above.
        for (int i = 0; i < kLinhasVenda; ++i) event.produtosPrinting.push_back(linhaImpressa(i, 0.1));
        events.push_back(std::move(event));
    }
    return events;
}

// The sale and its history are built once and passed unchanged to every iteration, so the loop
// times the calculation alone. The sale's id, "v-1", is also the vendaId of every event in the
// history.
void BM_DeltaDeVenda100LinhasSobre20Eventos(benchmark::State &state) {
    std::vector<pdv::ProdutoLancadoEntity> linhas;
    for (int i = 0; i < kLinhasVenda; ++i) linhas.push_back(lancadoComExtras(i));
    pdv::VendaMesaEntity::Fields f;
    f.id = QStringLiteral("v-1");
    f.numeroMesa = QStringLiteral("12");
    f.comportamento = pdv::VendaComportamento(pdv::VendaComportamento::Fields{.produtosLancados = std::move(linhas)});
    const auto venda = pdv::VendaMesaEntity::load(std::move(f));
    const auto history = historicoDeImpressoes();
    const pdv::DeltaOrderPrintCalculator calculator;
    for (auto _ : state) {
        const auto novas = calculator.computeNewOrdersOnlyFromHistory(venda, history);
        benchmark::DoNotOptimize(novas.data());
    }
}
BENCHMARK(BM_DeltaDeVenda100LinhasSobre20Eventos)->Unit(benchmark::kMicrosecond);

// The platform alone: the same history summed per line and per complement into plain hashes.
void BM_DeltaBase_SomasEmHash(benchmark::State &state) {
    const auto history = historicoDeImpressoes();
    for (auto _ : state) {
        // Both hashes are created inside the loop, so each iteration starts from zero sums and
        // pays for growing them again.
        QHash<QString, double> linhas;
        QHash<std::pair<QString, QString>, double> complementos;
        for (const auto &event : history) {
            for (const auto &linha : event.produtosPrinting) {
                linhas[linha.produtoLancadoId] += linha.quantidade;
                // The key pairs the line with the complement's name, because the same two names
                // occur on every line. The result is 100 line sums and 200 complement sums.
                for (const auto &c : linha.complementosPrinting) complementos[{linha.produtoLancadoId, c.nome}] += c.quantidade;
            }
        }
        benchmark::DoNotOptimize(linhas.size() + complementos.size());
    }
}
BENCHMARK(BM_DeltaBase_SomasEmHash)->Unit(benchmark::kMicrosecond);

// A fresh database file for one run of a benchmark. The order of the members matters: db is built
// from dir and clock, so it has to be declared after them, and it is released before the folder is
// removed.
struct PrintDb {
    pdv::SystemClock clock;
    QTemporaryDir dir;
    std::shared_ptr<pdv::AppDatabase> db =
        std::make_shared<pdv::AppDatabase>(pdv::sql::Database::fileFactory(dir.filePath(QStringLiteral("app.db"))), clock);
    // Opens the database here, outside any timed loop. The bare benchmark creates no tables itself
    // and prepares its inserts on this file soon afterwards, so they must exist by the time
    // construction ends.
    PrintDb() { (void)db->connection(); }
};

// The id is left unset for the caller to fill in. numeroMesa, and valorUnitario on each line, must
// keep a value, since the bare benchmark dereferences both without checking.
pdv::OrderPrintingJobEntity evento30Linhas() {
    pdv::OrderPrintingJobEntity event;
    event.vendaId = QStringLiteral("v-1");
    event.codigoVenda = QStringLiteral("MESA0012");
    event.numeroMesa = QStringLiteral("12");
    event.nomeUsuarioPdvResponsavel = QStringLiteral("Ana");
    for (int i = 0; i < kLinhasEvento; ++i) event.produtosPrinting.push_back(linhaImpressa(i, 1));
    return event;
}

void BM_CreatePendingEvent30Linhas(benchmark::State &state) {
    PrintDb b;
    pdv::OrderPrintSyncFacade facade(std::make_shared<pdv::OrderPrintingJobDbRepository>(b.db), nullptr, false,
                                     b.clock);
    auto event = evento30Linhas();
    for (auto _ : state) {
        // As the terminal makes an event's id.
        event.id = pdv::newPrintRowId();
        // The wait lasts until the coroutine has finished, so the whole storing falls inside the
        // measured time. The new id makes each iteration store another event, and the tables
        // therefore grow during the run.
        const auto stored = QCoro::waitFor(facade.createPendingEvent(event));
        benchmark::DoNotOptimize(stored.dataImpressao);
    }
}
BENCHMARK(BM_CreatePendingEvent30Linhas)->Unit(benchmark::kMillisecond);

// The bare platform: the same 1 + 30 + 60 + 30 rows through the sqlite3 C API on the same file, statements
// prepared once, the texts already in UTF-8, one transaction.
void BM_Bare_CreatePendingEvent30Linhas(benchmark::State &state) {
    // Declared first so that it is destroyed last: the statements go before the connection they
    // were prepared on, and the folder goes after both.
    PrintDb b;
    const auto event = evento30Linhas();
    // One line with its texts already converted, so the loop does no UTF-16 to UTF-8 work.
    // complementos and quantidades run in parallel: entry i of one belongs to entry i of the
    // other.
    struct Linha {
        std::string produtoLancadoId, produtoId, nome;
        double quantidade = 0, valorUnitario = 0;
        std::vector<std::array<std::string, 3>> complementos; // id, nome, tipo
        std::vector<double> quantidades;
        std::vector<std::array<std::string, 2>> observacoes; // id, texto
    };
    std::vector<Linha> linhas;
    for (const auto &linha : event.produtosPrinting) {
        Linha l{linha.produtoLancadoId.toStdString(), linha.produtoId.toStdString(), linha.nome.toStdString(),
                linha.quantidade, *linha.valorUnitario, {}, {}, {}};
        for (const auto &comp : linha.complementosPrinting) {
            l.complementos.push_back({comp.complementoId.toStdString(), comp.nome.toStdString(),
                                      comp.tipoImpactoPreco.toStdString()});
            l.quantidades.push_back(comp.quantidade);
        }
        for (const auto &obs : linha.observacoesProdutoPrinting) {
            l.observacoes.push_back({obs.observacaoId.toStdString(), obs.observacao.toStdString()});
        }
        linhas.push_back(std::move(l));
    }
    const std::string vendaId = event.vendaId.toStdString();
    const std::string codigoVenda = event.codigoVenda.toStdString();
    const std::string numeroMesa = event.numeroMesa->toStdString();
    const std::string responsavel = event.nomeUsuarioPdvResponsavel.toStdString();

    bare::Db db(b.dir.filePath(QStringLiteral("app.db")).toStdString());
    sqlite3 *h = db.handle();
    bare::Stmt begin(h, "BEGIN IMMEDIATE");
    bare::Stmt commit(h, "COMMIT");
    // Seven columns but six parameters, as the sale type is written into the SQL; the responsible
    // user is therefore parameter 5 and the time parameter 6.
    bare::Stmt job(h, "INSERT INTO order_printing_job (id, venda_id, codigo_venda, numero_mesa, tipo_venda, "
                      "nome_usuario_responsavel, data_impressao) VALUES (?, ?, ?, ?, 'mesa', ?, ?)");
    bare::Stmt produto(h, "INSERT INTO produto_printing (id, produto_lancado_id, produto_id, nome, quantidade, "
                          "valor_unitario, order_printing_job_id) VALUES (?, ?, ?, ?, ?, ?, ?)");
    bare::Stmt complemento(h, "INSERT INTO complemento_printing (id, complemento_id, nome, quantidade, "
                              "tipo_impacto_preco, produto_printing_id) VALUES (?, ?, ?, ?, ?, ?)");
    bare::Stmt observacao(h, "INSERT INTO observacao_produto_printing (id, observacao_id, observacao, "
                             "produto_printing_id) VALUES (?, ?, ?, ?)");
    // Random version-4 UUIDs, as the terminal must write them: random keys land all over each table's index,
    // which sequential ones would not, and that is work the bare path has to do too.
    std::mt19937_64 random(20261218);
    // The fixed seed gives the same ids in every run of the function. They do not collide, because
    // each run writes to its own new file.
    const auto nextId = [&random] {
        // Puts the version digit 4 at the start of the third group: low bits ABCD become 4BCD. The
        // next line sets the top two bits of the fourth group to binary 10, so F123 becomes B123.
        const std::uint64_t hi = (random() & ~std::uint64_t(0xF000)) | 0x4000;
        const std::uint64_t lo = (random() & ~(std::uint64_t(0x3) << 62)) | (std::uint64_t(0x2) << 62);
        char id[40];
        // The text is 36 characters plus the terminator, which fits the 40 bytes.
        std::snprintf(id, sizeof id, "%08llx-%04llx-%04llx-%04llx-%012llx",
                      static_cast<unsigned long long>(hi >> 32), static_cast<unsigned long long>((hi >> 16) & 0xFFFF),
                      static_cast<unsigned long long>(hi & 0xFFFF), static_cast<unsigned long long>(lo >> 48),
                      static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
        return std::string(id);
    };
    bare::startClean();
    for (auto _ : state) {
        const std::string id = nextId();
        // One transaction around all 121 rows, so the cost of a commit is paid once per event.
        begin.run();
        job.bind(1, id).bind(2, vendaId).bind(3, codigoVenda).bind(4, numeroMesa).bind(5, responsavel)
            .bind(6, std::int64_t(std::time(nullptr)))
            .run();
        for (const auto &l : linhas) {
            // The sale line ids repeat in every iteration, so the event's id in front is what
            // keeps this key unique. The line is inserted before its complements and notes, which
            // refer to it by this key.
            const std::string linhaId = id + '_' + l.produtoLancadoId + "_pending";
            produto.bind(1, linhaId).bind(2, l.produtoLancadoId).bind(3, l.produtoId).bind(4, l.nome);
            sqlite3_bind_double(produto.handle(), 5, l.quantidade);
            sqlite3_bind_double(produto.handle(), 6, l.valorUnitario);
            // Parameter 7 ties the line to its event. The run comes last, once all seven values
            // are bound.
            produto.bind(7, id).run();
            for (std::size_t i = 0; i < l.complementos.size(); ++i) {
                const auto &c = l.complementos[i];
                const std::string complementoId = nextId();
                complemento.bind(1, complementoId).bind(2, c[0]).bind(3, c[1]);
                sqlite3_bind_double(complemento.handle(), 4, l.quantidades[i]);
                complemento.bind(5, c[2]).bind(6, linhaId).run();
            }
            for (const auto &o : l.observacoes) {
                const std::string observacaoId = nextId();
                observacao.bind(1, observacaoId).bind(2, o[0]).bind(3, o[1]).bind(4, linhaId).run();
            }
        }
        commit.run();
    }
}
BENCHMARK(BM_Bare_CreatePendingEvent30Linhas)->Unit(benchmark::kMillisecond);

} // namespace
