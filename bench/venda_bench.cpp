// Cost of launching a product on a busy table: the edit copies the sale, and the screen's record then
// reads every total, each recomputed from the lines and fees.
#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/shared/helpers/produto_lancado_grouper.h"
#include "core/taxas/factories/make_taxa_calculator_strategy.h"
#include "core/venda/adapters/discount_strategy.h"
#include "shared/async/clock.h"

#include <benchmark/benchmark.h>

namespace {

pdv::ProdutoEntity produto(int i) {
    pdv::ProdutoEntity p;
    p.id = QStringLiteral("prod-%1").arg(i % 40);
    p.nome = QStringLiteral("Produto %1").arg(i % 40);
    p.valor = 4.5 + (i % 17) * 1.35;
    p.incideTaxa = i % 3 != 0;
    p.permiteDesconto = true;
    return p;
}

// Every edit hands back a sale, so each result has to be assigned to venda or the edit is lost.
// Lines go in first, then one percentage fee of 0.1, and the 0.05 discount on the whole sale comes
// last.
pdv::VendaPtr mesaCom(const pdv::Clock &clock, int linhas) {
    pdv::UsuarioPdvEntity usuario;
    usuario.id = QStringLiteral("user-1");
    pdv::VendaPtr venda = std::make_shared<pdv::VendaMesaEntity>(pdv::VendaMesaEntity::create(
        clock, false, QStringLiteral("12"), {}, pdv::RegistroPagamentosEntity::create({}), usuario));
    for (int i = 0; i < linhas; ++i) {
        venda = venda->addProduto(clock, pdv::ProdutoLancadoEntity::create(clock, usuario, produto(i)));
    }
    pdv::TaxaEntity servico{.id = QStringLiteral("servico"), .nome = QStringLiteral("Serviço"), .valor = 0.1,
                            .tipo = pdv::TipoTaxa::percentual, .ativo = true};
    // addTaxa returns a result object; the edited sale is its venda field. The fee is tied to the
    // sale through the id read before the reassignment.
    venda = venda
                ->addTaxa(clock, pdv::TaxaLancadaEntity::create(
                                     clock, usuario.id, servico,
                                     pdv::makeTaxaCalculatorStrategy(servico.tipo, servico.valor), venda->id()))
                .venda;
    return venda->setVendaDiscount(clock, std::make_shared<pdv::PercentageDiscount>(0.05));
}

// One launch and the totals that the sale's screen record carries.
void BM_LaunchAndReadTotals(benchmark::State &state) {
    const pdv::SystemClock clock;
    // Built before the loop, so the one-by-one launches that fill the table are not timed.
    const pdv::VendaPtr venda = mesaCom(clock, static_cast<int>(state.range(0)));
    pdv::UsuarioPdvEntity usuario;
    // Product 7 is already on the table at both sizes, so the timed launch repeats an existing id.
    const pdv::ProdutoLancadoEntity novo = pdv::ProdutoLancadoEntity::create(clock, usuario, produto(7));
    for (auto _ : state) {
        // The result never replaces venda, so each pass starts from the same number of lines and
        // the table does not grow with the iteration count.
        const pdv::VendaPtr depois = venda->addProduto(clock, novo);
        benchmark::DoNotOptimize(depois->valorFinalVenda());
        benchmark::DoNotOptimize(depois->valorFinalProdutosSemTaxas());
        benchmark::DoNotOptimize(depois->totalTaxas());
        benchmark::DoNotOptimize(depois->totalTaxasFixas());
        benchmark::DoNotOptimize(depois->totalTaxasPercentuais());
        benchmark::DoNotOptimize(depois->somaProdutosTaxaveis());
        benchmark::DoNotOptimize(depois->somaProdutosLancados());
        benchmark::DoNotOptimize(depois->somaProdutosRemovidos());
        benchmark::DoNotOptimize(depois->totalDesconto());
        benchmark::DoNotOptimize(depois->totalDescontoVenda());
        benchmark::DoNotOptimize(depois->totalAcrescimo());
        benchmark::DoNotOptimize(depois->totalAcrescimoVenda());
        benchmark::DoNotOptimize(depois->totalPago());
        benchmark::DoNotOptimize(depois->totalNaoPago());
        benchmark::DoNotOptimize(depois->troco());
    }
}
BENCHMARK(BM_LaunchAndReadTotals)->Arg(20)->Arg(200);

// The grouped bill of a busy table.
void BM_GroupBill(benchmark::State &state) {
    const pdv::SystemClock clock;
    const pdv::VendaPtr venda = mesaCom(clock, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Fetching the valid lines is timed together with the grouping. With 200 lines and forty
        // ids, each product id occurs five times.
        auto grupos = pdv::ProdutoLancadoGrouper::groupByProduct(venda->produtosLancadosValidos());
        benchmark::DoNotOptimize(grupos);
    }
}
BENCHMARK(BM_GroupBill)->Arg(200);

} // namespace
