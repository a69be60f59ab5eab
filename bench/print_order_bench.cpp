// What every table save pays for the kitchen: the delta of a large sale against its stored prints, and
// storing the pending print event of a large order in the local file. Each beside the bare platform
// doing the same work (plain hash sums; the same rows through plain statements).
#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/print/application/services/delta_order_print_calculator.h"
#include "core/print/application/services/order_print_sync_facade.h"
#include "core/print/infra/repositories/order_printing_job_db_repository.h"
#include "database/local_db/app_database.h"
#include "shared/async/clock.h"

#include <QHash>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <qcorotask.h>

namespace {

constexpr int kLinhasVenda = 100;
constexpr int kEventos = 20;
constexpr int kLinhasEvento = 30;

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
        for (int i = 0; i < kLinhasVenda; ++i) event.produtosPrinting.push_back(linhaImpressa(i, 0.1));
        events.push_back(std::move(event));
    }
    return events;
}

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
        QHash<QString, double> linhas;
        QHash<std::pair<QString, QString>, double> complementos;
        for (const auto &event : history) {
            for (const auto &linha : event.produtosPrinting) {
                linhas[linha.produtoLancadoId] += linha.quantidade;
                for (const auto &c : linha.complementosPrinting) complementos[{linha.produtoLancadoId, c.nome}] += c.quantidade;
            }
        }
        benchmark::DoNotOptimize(linhas.size() + complementos.size());
    }
}
BENCHMARK(BM_DeltaBase_SomasEmHash)->Unit(benchmark::kMicrosecond);

struct PrintDb {
    pdv::SystemClock clock;
    QTemporaryDir dir;
    std::shared_ptr<pdv::AppDatabase> db =
        std::make_shared<pdv::AppDatabase>(pdv::sql::Database::fileFactory(dir.filePath(QStringLiteral("app.db"))), clock);
    PrintDb() { (void)db->connection(); }
};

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
        event.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const auto stored = QCoro::waitFor(facade.createPendingEvent(event));
        benchmark::DoNotOptimize(stored.dataImpressao);
    }
}
BENCHMARK(BM_CreatePendingEvent30Linhas)->Unit(benchmark::kMillisecond);

// The platform alone: the same 1 + 30 + 60 + 30 rows through plain prepared statements, one transaction.
void BM_CreatePendingEventBase_InsertsSimples(benchmark::State &state) {
    PrintDb b;
    auto &c = b.db->connection();
    const auto event = evento30Linhas();
    for (auto _ : state) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        c.transaction([&] {
            c.execute(QStringLiteral("INSERT INTO order_printing_job (id, venda_id, codigo_venda, numero_mesa, tipo_venda, "
                                     "nome_usuario_responsavel, data_impressao) VALUES (?, ?, ?, ?, 'mesa', ?, ?)"),
                      {id, event.vendaId, event.codigoVenda, *event.numeroMesa, event.nomeUsuarioPdvResponsavel,
                       qint64(QDateTime::currentSecsSinceEpoch())});
            for (const auto &linha : event.produtosPrinting) {
                const QString linhaId = id + QLatin1Char('_') + linha.produtoLancadoId + QStringLiteral("_pending");
                c.execute(QStringLiteral("INSERT INTO produto_printing (id, produto_lancado_id, produto_id, nome, "
                                         "quantidade, valor_unitario, order_printing_job_id) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                          {linhaId, linha.produtoLancadoId, linha.produtoId, linha.nome, linha.quantidade,
                           *linha.valorUnitario, id});
                for (const auto &comp : linha.complementosPrinting) {
                    c.execute(QStringLiteral("INSERT INTO complemento_printing (id, complemento_id, nome, quantidade, "
                                             "tipo_impacto_preco, produto_printing_id) VALUES (?, ?, ?, ?, ?, ?)"),
                              {QUuid::createUuid().toString(QUuid::WithoutBraces), comp.complementoId, comp.nome,
                               comp.quantidade, comp.tipoImpactoPreco, linhaId});
                }
                for (const auto &obs : linha.observacoesProdutoPrinting) {
                    c.execute(QStringLiteral("INSERT INTO observacao_produto_printing (id, observacao_id, observacao, "
                                             "produto_printing_id) VALUES (?, ?, ?, ?)"),
                              {QUuid::createUuid().toString(QUuid::WithoutBraces), obs.observacaoId, obs.observacao,
                               linhaId});
                }
            }
        });
    }
}
BENCHMARK(BM_CreatePendingEventBase_InsertsSimples)->Unit(benchmark::kMillisecond);

} // namespace
