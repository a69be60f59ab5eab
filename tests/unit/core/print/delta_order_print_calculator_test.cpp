/*
 * Checks that what a sale still has to print is its current lines minus what the stored print
 * events already hold, and that the remainder is wrapped in an event carrying the sale's header. A
 * table of cases turns line specs into a sale, runs the calculator against a history and compares
 * a short text form of the result. Two closer tests then look at the full fields of one new line
 * and at the event built for a table sale and a counter sale. The last one covers the ids made
 * when no id source is given.
 */
#include "core/print/application/services/delta_order_print_calculator.h"
#include "core/print/application/services/order_printing_generator.h"
#include "unit/core/print/print_events.h"
#include "unit/core/print/print_sales.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::complementoImpresso;
using test::eventoMesa;
using test::lancado;
using test::LancadoSpec;
using test::linhaPendente;
using test::naImpressora;

// What a delta prints, as "line quantity [complement units ...]" per line.
QStringList printed(const std::vector<ProdutoPrintingEntity> &linhas) {
    // Lines and complements keep the order they came in, so comparing the lists also checks order.
    // Numbers use Qt's default format of six significant digits: 2.0 reads as "2" and the tiny
    // rest of 2 - 1.9999999995 reads as "5e-10".
    QStringList out;
    for (const auto &linha : linhas) {
        QString text = linha.produtoLancadoId + QLatin1Char(' ') + QString::number(linha.quantidade);
        for (const auto &c : linha.complementosPrinting) text += QStringLiteral(" %1=%2").arg(c.nome).arg(c.quantidade);
        out << text;
    }
    return out;
}

// The arithmetic behind the rows: with two events of 2 and a sale of 5, 5 - (2 + 2) leaves 1. Two
// copies of a line inside one event, one per printer, count as 2 and not 4, so 3 - 2 leaves 1. Two
// complements named Bacon, of 1 and 2 units, are each compared with the same printed total of 1:
// the first leaves 0 and drops out, the second leaves 1.
TEST(DeltaOrderPrintCalculator, printsOnlyWhatWasAddedSinceTheStoredEvents) {
    struct Case {
        const char *name;
        std::vector<LancadoSpec> sale;
        std::vector<OrderPrintingJobEntity> history;
        QStringList expected;
    };
    // Tolerance differs by level. A complement rest of 5e-10 is dropped, and a line with no
    // quantity rest goes with it, while a line quantity rest of 5e-10 is still printed. A negative
    // rest, as in 2 - 3, gives no line at all.
    const std::vector<Case> cases = {
        {"empty history prints every line not removed",
         {{.id = "a", .quantidade = 2, .complementos = {{"Bacon", 1}}}, {.id = "b", .quantidade = 1, .removido = true}},
         {},
         {"a 2 Bacon=1"}},
        {"two printer copies in one event count once",
         {{.id = "a", .quantidade = 3, .complementos = {{"Bacon", 2}}}},
         {eventoMesa("e1", "v-1",
                     {naImpressora(linhaPendente("a", 2, {complementoImpresso("Bacon", 1)}), "imp-1", true),
                      naImpressora(linhaPendente("a", 2, {complementoImpresso("Bacon", 1)}), "imp-2", true)})},
         {"a 1 Bacon=1"}},
        {"events add up",
         {{.id = "a", .quantidade = 5}},
         {eventoMesa("e1", "v-1", {linhaPendente("a", 2)}), eventoMesa("e2", "v-1", {linhaPendente("a", 2)})},
         {"a 1"}},
        {"a printed line later removed prints nothing",
         {{.id = "a", .quantidade = 2, .complementos = {{"Bacon", 1}}, .removido = true}},
         {eventoMesa("e1", "v-1", {linhaPendente("a", 2)})},
         {}},
        {"a lowered quantity prints nothing",
         {{.id = "a", .quantidade = 2}},
         {eventoMesa("e1", "v-1", {linhaPendente("a", 3)})},
         {}},
        {"raised again past the printed total prints the difference",
         {{.id = "a", .quantidade = 4}},
         {eventoMesa("e1", "v-1", {linhaPendente("a", 3)})},
         {"a 1"}},
        {"a line that only gained a complement prints with quantity 0",
         {{.id = "a", .quantidade = 2, .complementos = {{"Bacon", 1}, {"Queijo", 1}}}},
         {eventoMesa("e1", "v-1", {linhaPendente("a", 2, {complementoImpresso("Bacon", 1)})})},
         {"a 0 Queijo=1"}},
        {"a complement delta of 5e-10 is left out, and the line with it",
         {{.id = "a", .quantidade = 2, .complementos = {{"Bacon", 1}}}},
         {eventoMesa("e1", "v-1", {linhaPendente("a", 2, {complementoImpresso("Bacon", 0.9999999995)})})},
         {}},
        {"any positive quantity difference prints",
         {{.id = "a", .quantidade = 2}},
         {eventoMesa("e1", "v-1", {linhaPendente("a", 1.9999999995)})},
         {"a 5e-10"}},
        {"a failed print counts as printed and is not sent again",
         {{.id = "a", .quantidade = 2}, {.id = "b", .quantidade = 1}},
         {eventoMesa("e1", "v-1", {naImpressora(linhaPendente("a", 2), "imp-1", false)})},
         {"b 1"}},
        {"a line that reached no printer and left the event prints again",
         {{.id = "a", .quantidade = 1}, {.id = "b", .quantidade = 1}},
         {eventoMesa("e1", "v-1", {naImpressora(linhaPendente("a", 1), "imp-1", true)})},
         {"b 1"}},
        {"complements of the same name share one printed total",
         {{.id = "a", .quantidade = 1, .complementos = {{"Bacon", 1}, {"Bacon", 2}}}},
         {eventoMesa("e1", "v-1", {linhaPendente("a", 1, {complementoImpresso("Bacon", 1)})})},
         {"a 0 Bacon=1"}},
        {"history of another line id does not count",
         {{.id = "a", .quantidade = 1}},
         {eventoMesa("e1", "v-1", {linhaPendente("z", 5)})},
         {"a 1"}},
    };
    const DeltaOrderPrintCalculator calculator;
    for (const auto &c : cases) {
        std::vector<ProdutoLancadoEntity> linhas;
        // The sale is rebuilt for each case, so no case sees lines left by another.
        for (const auto &linha : c.sale) linhas.push_back(lancado(linha));
        const auto venda = test::vendaMesa(std::move(linhas));
        // An expectation rather than an assertion, so a failing case is reported by its name and
        // the cases after it still run.
        EXPECT_EQ(printed(calculator.computeNewOrdersOnlyFromHistory(venda, c.history)), c.expected) << c.name;
    }
}

// One of three units is already in the history together with the first note. The new line
// therefore asks for 2 units but repeats both notes: notes are not subtracted the way complements
// are, because the kitchen needs them beside whatever it prints next.
TEST(DeltaOrderPrintCalculator, aNewLineCarriesTheProductPriceAndEveryNoteAgain) {
    const auto venda = test::vendaMesa({lancado({.id = "a", .quantidade = 3, .notas = {"sem cebola", "bem passada"}})});
    const auto history = std::vector{eventoMesa(
        "e1", "v-1", {linhaPendente("a", 1, {}, {{QStringLiteral("o-1"), QStringLiteral("sem cebola")}})})};
    const auto novas = DeltaOrderPrintCalculator{}.computeNewOrdersOnlyFromHistory(venda, history);
    // Must be an assertion, since front() on an empty vector is undefined.
    ASSERT_EQ(novas.size(), 1U);
    const auto &linha = novas.front();
    EXPECT_EQ(linha.produtoId, QStringLiteral("prod-x"));
    EXPECT_EQ(linha.nome, QStringLiteral("Pizza"));
    EXPECT_EQ(linha.valorUnitario, 12.5);
    EXPECT_EQ(linha.quantidade, 2.0);
    EXPECT_EQ(linha.observacoesProdutoPrinting,
              (std::vector<ObservacaoProdutoPrintingEntity>{{QStringLiteral("o-1"), QStringLiteral("sem cebola")},
                                                            {QStringLiteral("o-2"), QStringLiteral("bem passada")}}));
    // The new line starts with no successful print and no printer, even though the history holds
    // the same line id.
    EXPECT_FALSE(linha.success);
    EXPECT_FALSE(linha.impressoraId);
}

TEST(OrderPrintingGenerator, wrapsTheNewLinesWithTheSalesHeader) {
    // The counter is captured by reference, so it has to be declared before the generator and
    // outlive it. Fixed ids also show that each event takes one id: the first gets uuid-1, the
    // second uuid-2.
    int next = 0;
    const OrderPrintingGenerator generator({}, [&next] { return QStringLiteral("uuid-%1").arg(++next); });

    const auto mesa = test::vendaMesa({lancado({.id = "a", .quantidade = 2})});
    const auto event = generator.generate(mesa, {});
    EXPECT_EQ(event.id, QStringLiteral("uuid-1"));
    EXPECT_EQ(event.vendaId, QStringLiteral("v-1"));
    EXPECT_EQ(event.tipoVenda, TipoVenda::mesa);
    EXPECT_EQ(event.codigoVenda, QStringLiteral("MESA0007"));
    EXPECT_EQ(event.numeroMesa, QStringLiteral("7"));
    // A table sale carries a table number and no senha; the counter sale below is the reverse.
    EXPECT_FALSE(event.senha);
    EXPECT_EQ(event.nomeUsuarioPdvResponsavel, QStringLiteral("Operador user-1"));
    EXPECT_EQ(event.identificacao, QStringLiteral("varanda"));
    // A freshly generated event has no print date yet.
    EXPECT_FALSE(event.dataImpressao);
    EXPECT_EQ(printed(event.produtosPrinting), QStringList{"a 2"});

    const auto balcao = test::vendaBalcao({lancado({.id = "a", .quantidade = 1})}, QStringLiteral("031"));
    // The history already covers the single unit, 1 - 1 = 0, yet an event with a full header and
    // its own id still comes back. A caller has to look at the product list to know whether there
    // is anything to print.
    const auto again = generator.generate(balcao, {eventoMesa("e", "v-b", {linhaPendente("a", 1)})});
    EXPECT_EQ(again.id, QStringLiteral("uuid-2"));
    EXPECT_EQ(again.tipoVenda, TipoVenda::balcao);
    EXPECT_EQ(again.senha, QStringLiteral("031"));
    EXPECT_FALSE(again.numeroMesa);
    EXPECT_EQ(again.nomeUsuarioPdvResponsavel, QStringLiteral("Operador caixa"));
    EXPECT_TRUE(again.produtosPrinting.empty());
}

TEST(OrderPrintingGenerator, makesVersion4UuidsByDefault) {
    const auto event = OrderPrintingGenerator{}.generate(test::vendaMesa({}), {});
    // QUuid turns malformed text into a null id, so the null check also covers the format.
    const QUuid id(event.id);
    EXPECT_FALSE(id.isNull()) << event.id.toStdString();
    EXPECT_EQ(id.version(), QUuid::Random);
    // Two separate generators given equal sales must still produce different ids.
    EXPECT_NE(OrderPrintingGenerator{}.generate(test::vendaMesa({}), {}).id, event.id);
}

} // namespace
} // namespace pdv
