// The road of every edit of an open table: the screen's record becomes a sale, the edit runs, the sale
// becomes the record again and is serialized for the cache of shared tables.
#include "app_kit/actions/venda_add_produto_action.h"
#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/taxas/factories/make_taxa_calculator_strategy.h"
#include "shared/async/clock.h"

#include <benchmark/benchmark.h>
#include <optional>
#include <qcorotask.h>

namespace {

// Builds one open table of 60 lines in memory and times work on it: the whole edit, the action
// behind a product tap, and the single steps. The small builders feed linhaLancada and
// mesaDe60Linhas, whose record is the starting point of each benchmark and is made before the
// timed loop. The builders share this one instant and derive ids, prices and quantities from the
// line's index, so the table's content does not vary between runs.
const QDateTime kInicio = QDateTime::fromString(QStringLiteral("2026-01-01T10:00:00.000Z"), Qt::ISODateWithMs);

pdv::UsuarioPdvEntity garcom() {
    pdv::UsuarioPdvEntity u;
    u.id = QStringLiteral("user-1");
    u.nome = QStringLiteral("Garçom");
    u.ativo = true;
    return u;
}

pdv::ProdutoEntity produtoDoCardapio(int i) {
    pdv::ProdutoEntity p;
    p.id = QStringLiteral("prod-%1").arg(i % 40);
    p.nome = QStringLiteral("Produto %1").arg(i % 40);
    p.valor = 4.5 + (i % 17) * 1.35;
    p.incideTaxa = i % 3 != 0;
    p.dataCriacao = kInicio;
    p.dataAtualizacao = kInicio;
    return p;
}

pdv::ComplementoProdutoEntity complementoDoCardapio(int i) {
    pdv::ComplementoProdutoEntity c;
    c.id = QStringLiteral("comp-%1").arg(i);
    c.nome = QStringLiteral("Complemento %1").arg(i);
    c.valor = 1.5 + i;
    c.tipoImpactoPreco = QStringLiteral("aumenta");
    c.ativo = true;
    c.dataCriacao = kInicio;
    c.dataAtualizacao = kInicio;
    return c;
}

pdv::ProdutoLancadoEntity linhaLancada(int i) {
    pdv::ProdutoLancadoEntity::Fields f;
    f.id = QStringLiteral("linha-%1").arg(i);
    f.produto = produtoDoCardapio(i);
    f.quantidade = 1 + i % 3;
    for (int k = 0; k < 2; ++k) {
        // Each line carries the same two catalogue complements, so the launched id is prefixed
        // with the line's own, as in linha-7-c1, to stay distinct across the table. f.id must be
        // set before this loop.
        f.complementos.push_back(pdv::ComplementoLancadoEntity::load(complementoDoCardapio(k), kInicio,
                                                                     QStringLiteral("grupo-c"),
                                                                     f.id + QStringLiteral("-c%1").arg(k), 1));
    }
    f.observacoes.push_back(
        pdv::ObservacaoProdutoLancadaEntity::load(f.id + QStringLiteral("-o"), QStringLiteral("sem cebola"), kInicio));
    f.lancadoPor = garcom();
    // This flag and the prices below are copied from f.produto, which must be filled first.
    f.incidiuTaxa = f.produto.incideTaxa;
    f.valorUnitario = pdv::SaleValue::fromDouble(f.produto.valor);
    f.valorUnitarioOriginal = f.valorUnitario;
    f.dataLancamento = kInicio;
    return pdv::ProdutoLancadoEntity::load(std::move(f));
}

// The id also serves as taxaId and name. What valor means depends on tipo: mesaDe60Linhas passes
// 0.1 for a percentual and 5 for a fixo.
pdv::TaxaLancadaEntity taxa(const char *id, pdv::TipoTaxa tipo, double valor) {
    pdv::TaxaLancadaEntity::Fields f;
    f.id = QString::fromLatin1(id);
    f.vendaId = QStringLiteral("venda-1");
    f.taxaId = f.id;
    f.nome = f.id;
    f.calculator = pdv::makeTaxaCalculatorStrategy(tipo, valor);
    f.lancadoPorId = QStringLiteral("user-1");
    f.dataLancamento = kInicio;
    return pdv::TaxaLancadaEntity(std::move(f));
}

pdv::PagamentoEntity pagamento(const char *id, double valor) {
    pdv::PagamentoEntity::Data d;
    d.id = QString::fromLatin1(id);
    d.valor = pdv::SaleValue::fromDouble(valor);
    d.realizadoPor = garcom();
    d.meioPagamento.id = QStringLiteral("dinheiro");
    d.meioPagamento.nome = QStringLiteral("Dinheiro");
    d.meioPagamento.formaPagamentoFiscal = {pdv::pagamento::FormasPagamentoAceitas::MONEY, QStringLiteral("01")};
    d.dataCriacao = kInicio;
    return pdv::PagamentoEntity(std::move(d));
}

// The sale is loaded as an entity and then run through the presenter, so the benchmarks start from
// a record in the form the presenter itself produces.
pdv::VendaEntityStruct mesaDe60Linhas() {
    pdv::VendaComportamento::Fields c;
    for (int i = 0; i < 60; ++i) c.produtosLancados.push_back(linhaLancada(i));
    c.taxasLancadas = {taxa("servico", pdv::TipoTaxa::percentual, 0.1), taxa("couvert", pdv::TipoTaxa::fixo, 5)};
    c.registroPagamentos = pdv::RegistroPagamentosEntity::create({pagamento("pg-1", 20), pagamento("pg-2", 30)});
    c.dataUltimoProdutoLancado = kInicio;
    pdv::VendaMesaEntity::Fields f;
    f.id = QStringLiteral("venda-1");
    f.numeroMesa = QStringLiteral("12");
    f.codigoVenda = QStringLiteral("ABCDEFGH");
    // c is moved from here, so its lines, taxes and payments must be complete by now.
    f.comportamento = pdv::VendaComportamento(std::move(c));
    f.abertoPor = garcom();
    f.ultimoResponsavel = garcom();
    f.dataCriacao = kInicio;
    f.dataUltimaModificacao = kInicio;
    return pdv::VendaDomainPresenter::toStruct(pdv::VendaMesaEntity::load(std::move(f)));
}

void BM_EditRoadOfATableSale(benchmark::State &state) {
    const pdv::SystemClock clock;
    const pdv::VendaEntityStruct tela = mesaDe60Linhas();
    // Created once, outside the timing; each pass adds this same line.
    const pdv::ProdutoLancadoEntity novo = pdv::ProdutoLancadoEntity::create(clock, garcom(), produtoDoCardapio(7));
    for (auto _ : state) {
        // The sale is rebuilt from the const record in each pass, so added lines do not pile up
        // and each pass does equal work.
        const pdv::VendaPtr venda = pdv::VendaDomainMapper::fromStruct(tela, clock);
        const pdv::VendaPtr editada = venda->addProduto(clock, novo);
        const QString texto = pdv::VendaDomainPresenter::toStruct(*editada).serialize();
        // Using the text's size keeps the compiler from dropping the serialization as unused.
        benchmark::DoNotOptimize(texto.size());
    }
}
BENCHMARK(BM_EditRoadOfATableSale)->Unit(benchmark::kMillisecond);

// The record has no empty form, so the action's answer is taken into an optional the caller waits on.
QCoro::Task<> tapInto(std::optional<pdv::AddProdutoOutputStruct> &out, const pdv::Clock &clock,
                      const pdv::VendaEntityStruct &tela, const pdv::ProdutoEntityStruct &produto,
                      const pdv::UsuarioPdvEntityStruct &usuario) {
    // The parameters are references held across the co_await, so the caller's objects must outlive
    // the task. out is filled only once the action has finished; if it throws, out stays empty.
    out.emplace(co_await pdv::vendaAddProdutoAction(clock, tela, produto, usuario));
}

// A tap on a product of the grid: the screen's record and the catalogue's product in, the new record and
// line out, through the action the sale screens call (under 15 ms on a 60-line table).
void BM_VendaAddProdutoAction(benchmark::State &state) {
    const pdv::SystemClock clock;
    const pdv::VendaEntityStruct tela = mesaDe60Linhas();
    const pdv::ProdutoEntityStruct produto = produtoDoCardapio(7).toStruct();
    const pdv::UsuarioPdvEntityStruct usuario = garcom().toStruct();
    for (auto _ : state) {
        std::optional<pdv::AddProdutoOutputStruct> out;
        // Blocks until the task ends, which keeps the referenced locals alive and fills out before
        // it is dereferenced below.
        QCoro::waitFor(tapInto(out, clock, tela, produto, usuario));
        benchmark::DoNotOptimize(out->venda().produtosLancados().size());
    }
}
BENCHMARK(BM_VendaAddProdutoAction)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The road's steps alone: 0 the record to a sale, 1 the sale to a record, 2 the record's text (with its
// length, which the nested text form of records makes grow with the depth of nesting).
void BM_EditRoadParts(benchmark::State &state) {
    const pdv::SystemClock clock;
    const pdv::VendaEntityStruct tela = mesaDe60Linhas();
    // Both inputs are prepared for whichever step is chosen, so their cost stays outside the timed
    // loop.
    const pdv::VendaPtr venda = pdv::VendaDomainMapper::fromStruct(tela, clock);
    const pdv::VendaEntityStruct apresentada = pdv::VendaDomainPresenter::toStruct(*venda);
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0: benchmark::DoNotOptimize(pdv::VendaDomainMapper::fromStruct(tela, clock)); break;
        case 1: benchmark::DoNotOptimize(pdv::VendaDomainPresenter::toStruct(*venda)); break;
        // The counter is assigned, not added to, so it reports the length of one text however many
        // passes run.
        default: state.counters["chars"] = double(apresentada.serialize().size()); break;
        }
    }
}
BENCHMARK(BM_EditRoadParts)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
