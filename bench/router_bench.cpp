// Opening the payment page with a large sale: the sale travels as text in the query and is read back into
// the page's parameters.
#include "app/route_table.h"
#include "app_kit/nav/route_page_model.h"
#include "app_kit/nav/route_pages.h"
#include "app_kit/nav/stack_router.h"

#include <benchmark/benchmark.h>

namespace {

pdv::VendaEntityStruct vendaCom(int linhas) {
    const pdv::UsuarioPdvEntityStruct garcom({.id = QStringLiteral("user-1"), .nome = QStringLiteral("Garçom Ana"),
                                             .ativo = true});
    std::vector<pdv::ProdutoLancadoEntityStruct> produtos;
    for (int i = 0; i < linhas; ++i) {
        pdv::ProdutoEntityStruct produto({.id = QStringLiteral("prod-%1").arg(i % 40),
                                          .nome = QStringLiteral("Produto & cia nº %1").arg(i % 40),
                                          .codigoProduto = i % 40, .ativo = true, .valor = 4.5 + (i % 17) * 1.35});
        produtos.emplace_back(pdv::ProdutoLancadoEntityStruct::Fields{
            .id = QStringLiteral("linha-%1").arg(i), .produto = std::move(produto), .lancadoPreviamente = true,
            .removido = false, .lancadoPor = garcom, .quantidade = 1.0 + i % 3, .valorFinal = 9.9,
            .valorUnitario = 4.95, .dataLancamento = QDateTime::fromMSecsSinceEpoch(1'767'225'600'000LL + i)});
    }
    return pdv::VendaEntityStruct({.id = QStringLiteral("venda-1"), .tipoVenda = QStringLiteral("mesa"),
                                   .numeroVenda = 42, .produtosLancados = std::move(produtos),
                                   .ultimoResponsavel = garcom});
}

// The navigation itself: the caller has written the sale; the router reads it into the page's parameters.
void BM_PagamentoInicioNavigation(benchmark::State &state) {
    const std::unique_ptr<pdv::StackRouter> router = pdv::createRouter();
    const pdv::Router::QueryParameters query{
        {QStringLiteral("tipoVenda"), QStringLiteral("mesa")},
        {QStringLiteral("vendaContextParameter"), vendaCom(int(state.range(0))).serialize()}};
    for (auto _ : state) {
        router->goNamed(QStringLiteral("PagamentoInicio"), query, {}, pdv::NavigationMode::Replace);
        const auto *page = qobject_cast<const pdv::RoutePageModel *>(router->currentPageModel());
        benchmark::DoNotOptimize(page->params<pdv::PagamentoInicioParams>()->vendaContextParameter);
    }
}
BENCHMARK(BM_PagamentoInicioNavigation)->Arg(200)->Unit(benchmark::kMillisecond);

// What the operator waits for when the sale screen opens the payment: the sale written and the page built.
void BM_PagamentoInicioFromTheSaleScreen(benchmark::State &state) {
    const std::unique_ptr<pdv::StackRouter> router = pdv::createRouter();
    const pdv::VendaEntityStruct venda = vendaCom(int(state.range(0)));
    for (auto _ : state) {
        const pdv::Router::QueryParameters query{{QStringLiteral("tipoVenda"), QStringLiteral("mesa")},
                                                 {QStringLiteral("vendaContextParameter"), venda.serialize()}};
        router->goNamed(QStringLiteral("PagamentoInicio"), query, {}, pdv::NavigationMode::Replace);
        benchmark::DoNotOptimize(router->currentPageModel());
    }
    state.counters["location_kB"] = double(router->currentLocation().size()) / 1024.0;
}
BENCHMARK(BM_PagamentoInicioFromTheSaleScreen)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
