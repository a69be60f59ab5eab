// Cost of the sale's totals, which are recomputed from the lines on every tap of the operator.
#include "core/venda/adapters/increase_strategy.h"
#include "core/venda/domain/value_objects/sale_value.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<double> prices(int count) {
    std::vector<double> result;
    result.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) result.push_back(4.5 + (i % 97) * 1.35);
    return result;
}

// Summing amounts that are already SaleValues, as the sale does with its lines' totals.
void BM_SumSaleValues(benchmark::State &state) {
    std::vector<pdv::SaleValue> values;
    for (const double price : prices(static_cast<int>(state.range(0)))) {
        values.push_back(pdv::SaleValue::fromDouble(price));
    }
    for (auto _ : state) {
        pdv::SaleValue total;
        for (const pdv::SaleValue &value : values) total = total.sumSaleValue(value);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SumSaleValues)->Arg(100)->Arg(500);

// A whole ticket from doubles: each line's price times its quantity, a 10 % service fee on the sum,
// and the text shown on the screen.
void BM_TicketFromDoubles(benchmark::State &state) {
    const std::vector<double> lines = prices(static_cast<int>(state.range(0)));
    const pdv::PercentageIncrease servico(0.1);
    for (auto _ : state) {
        pdv::SaleValue total;
        for (const double price : lines) {
            total = total.sumSaleValue(pdv::SaleValue::fromDouble(price).mulQuantity(1.25));
        }
        const QString text = servico.apply(total).toFormattedString();
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TicketFromDoubles)->Arg(300);

} // namespace
