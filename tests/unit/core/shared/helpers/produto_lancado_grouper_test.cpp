/*
 * Checks how launched sale lines fold into display rows. Each test describes lines as Linha
 * values; agrupar turns them into entities through linha and hands them to ProdutoLancadoGrouper.
 * Lines share a row when product, unit price, earlier-launch flag, discount, increase, complements
 * and notes agree, though the print strategy ignores notes and complements without a price.
 * Quantities and totals are then summed per row.
 */
#include "core/shared/helpers/produto_lancado_grouper.h"
#include "core/venda/adapters/discount_strategy.h"
#include "core/venda/adapters/increase_strategy.h"
#include "core/venda/domain/entities/produto_lancado_entity.h"
#include "unit/core/venda/venda_fixtures.h"

#include <gtest/gtest.h>

#include <QUuid>

namespace pdv {
namespace {

const QDateTime kQuando = test::utc("2026-01-01T10:00:00.000Z");

// Each call draws a new UUID, so two equal choices still differ in that id. Tests that expect one
// row therefore also show that grouping does not depend on it.
ComplementoLancadoEntity escolha(const char *id, double valor, const char *impacto = "aumenta",
                                 const char *grupo = "g1", double quantidade = 1) {
    return ComplementoLancadoEntity::load(test::complemento(id, valor, impacto), kQuando, QString::fromLatin1(grupo),
                                          QUuid::createUuid().toString(), quantidade);
}

// Two default values describe lines that group together, so a case names just the fields that
// matter to it. The designated initializers used below must follow the declaration order of these
// fields.
struct Linha {
    const char *produtoId = "p1";
    const char *nome = "X-Burguer";
    double valor = 10;
    double quantidade = 1;
    std::vector<ComplementoLancadoEntity> complementos{};
    std::vector<const char *> notas{};
    bool lancadoPreviamente = false;
    bool removido = false;
    std::shared_ptr<const Discount> desconto{};
    std::shared_ptr<const Increase> acrescimo{};
};

ProdutoLancadoEntity linha(const Linha &l) {
    ProdutoLancadoEntity::Fields f;
    f.id = QUuid::createUuid().toString();
    // The fixture product comes first because its id and name are overwritten next; assigning it
    // later would undo them. The price goes both into the product and into valorUnitario, so a
    // Linha with another valor changes both.
    f.produto = test::produto(l.valor);
    f.produto.id = QString::fromLatin1(l.produtoId);
    f.produto.nome = QString::fromUtf8(l.nome);
    f.quantidade = l.quantidade;
    f.complementos = l.complementos;
    for (const char *nota : l.notas) {
        f.observacoes.push_back(
            ObservacaoProdutoLancadaEntity::load(QUuid::createUuid().toString(), QString::fromUtf8(nota), kQuando));
    }
    f.lancadoPreviamente = l.lancadoPreviamente;
    f.removido = l.removido;
    f.lancadoPor = test::usuario();
    f.valorUnitario = SaleValue::fromDouble(l.valor);
    f.valorUnitarioOriginal = f.valorUnitario;
    f.desconto = l.desconto;
    f.acrescimo = l.acrescimo;
    f.dataLancamento = kQuando;
    return ProdutoLancadoEntity::load(std::move(f));
}

std::vector<ProdutoLancadoAgrupadoDto> agrupar(const std::vector<Linha> &linhas,
                                               GroupingStrategy strategy = GroupingStrategy::ui) {
    std::vector<ProdutoLancadoEntity> produtos;
    for (const Linha &l : linhas) produtos.push_back(linha(l));
    return ProdutoLancadoGrouper::groupByProduct(produtos, strategy);
}

TEST(ProdutoLancadoGrouper, equalLinesFoldIntoOneRowWhateverTheOrderOfComplementsAndTheSpellingOfNotes) {
    // The second line lists the same complements and notes in reverse, with other case and
    // spacing. Notes are upper-cased, trimmed and have inner whitespace collapsed before they are
    // compared.
    const auto grupos = agrupar({
        {.complementos = {escolha("bacon", 2), escolha("ovo", 1.5, "aumenta", "g2")},
         .notas = {"Sem  cebola", "bem passado"}},
        {.complementos = {escolha("ovo", 1.5, "aumenta", "g2"), escolha("bacon", 2)},
         .notas = {"  BEM\tPASSADO ", "sem cebola"}},
    });
    ASSERT_EQ(grupos.size(), 1u);
    const ProdutoLancadoAgrupadoDto &g = grupos[0];
    EXPECT_EQ(g.nome, QStringLiteral("X-Burguer"));
    EXPECT_DOUBLE_EQ(g.quantidade, 2);
    EXPECT_DOUBLE_EQ(g.valorUnitario, 10);
    // Each line costs 10 + 2 + 1.5 = 13.5, and two make 27. The unit price above stays at 10
    // because it leaves the complements out.
    EXPECT_DOUBLE_EQ(g.valorTotal, 27);
    EXPECT_FALSE(g.lancadoPreviamente);
    // Shared notes appear once, in the order of the first line, while complement quantities and
    // totals add up across both lines: bacon gives 2 units and 2 x 2 = 4.
    EXPECT_EQ(g.observacoes, (QStringList{QStringLiteral("SEM CEBOLA"), QStringLiteral("BEM PASSADO")}));
    ASSERT_EQ(g.complementos.size(), 2u);
    EXPECT_EQ(g.complementos[0].nome, QStringLiteral("Bacon bacon"));
    EXPECT_DOUBLE_EQ(g.complementos[0].quantidade, 2);
    EXPECT_DOUBLE_EQ(g.complementos[0].valorTotal, 4);
    EXPECT_DOUBLE_EQ(g.complementos[0].valorUnitario, 2);
    EXPECT_EQ(g.complementos[0].tipoImpactoPreco, QStringLiteral("aumenta"));
    EXPECT_EQ(g.complementos[1].nome, QStringLiteral("Bacon ovo"));
    EXPECT_DOUBLE_EQ(g.complementos[1].valorTotal, 3);
}

TEST(ProdutoLancadoGrouper, whatSplitsAGroupAndWhatDoesNot) {
    const auto dezPorCento = std::make_shared<PercentageDiscount>(0.1);
    struct Case {
        const char *nome;
        Linha a;
        Linha b;
        GroupingStrategy strategy;
        std::size_t grupos;
    };
    // An empty Linha as the second operand is the plain default line, so the row's first operand
    // shows what causes the split. A discount of 0 counts as none. Blank product ids fall back to
    // the name, ignoring case and outer spaces. Two units of a complement against one split the
    // row, but a different quantity of the line itself does not, as that is what gets summed.
    const Case cases[] = {
        {"launched before and now", {.lancadoPreviamente = true}, {}, GroupingStrategy::ui, 2},
        {"a discount and none", {.desconto = dezPorCento}, {}, GroupingStrategy::ui, 2},
        {"a discount of 0 and none", {.desconto = std::make_shared<FixedDiscount>(0)}, {}, GroupingStrategy::ui, 1},
        {"an increase and none", {.acrescimo = std::make_shared<FixedIncrease>(2)}, {}, GroupingStrategy::print, 2},
        {"different unit prices", {.valor = 10}, {.valor = 12}, GroupingStrategy::ui, 2},
        {"different products", {.produtoId = "p1"}, {.produtoId = "p2"}, GroupingStrategy::ui, 2},
        {"blank ids, names apart in case and outer spaces",
         {.produtoId = "", .nome = " Suco "}, {.produtoId = "  ", .nome = "SUCO"}, GroupingStrategy::ui, 1},
        {"notes on screen", {.notas = {"sem gelo"}}, {}, GroupingStrategy::ui, 2},
        {"notes on the receipt", {.notas = {"sem gelo"}}, {}, GroupingStrategy::print, 1},
        {"a priceless complement on screen", {.complementos = {escolha("sal", 1, "nenhum")}}, {}, GroupingStrategy::ui, 2},
        {"a priceless complement on the receipt",
         {.complementos = {escolha("sal", 1, "nenhum")}}, {}, GroupingStrategy::print, 1},
        {"a complement through another group",
         {.complementos = {escolha("bacon", 2, "aumenta", "g1")}},
         {.complementos = {escolha("bacon", 2, "aumenta", "g2")}}, GroupingStrategy::ui, 2},
        {"more units of a complement",
         {.complementos = {escolha("bacon", 2, "aumenta", "g1", 2)}},
         {.complementos = {escolha("bacon", 2)}}, GroupingStrategy::ui, 2},
        {"quantities of the line", {.quantidade = 3}, {}, GroupingStrategy::ui, 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(agrupar({c.a, c.b}, c.strategy).size(), c.grupos) << c.nome;
    }
}

TEST(ProdutoLancadoGrouper, theReceiptDropsNotesAndPricelessComplementsWhileTheScreenKeepsThem) {
    const Linha comSal{.complementos = {escolha("sal", 1, "nenhum"), escolha("bacon", 2)}, .notas = {"sem gelo"}};

    const auto recibo = agrupar({comSal}, GroupingStrategy::print);
    // Fatal on purpose of the indexing below: an empty result would otherwise be read out of
    // bounds.
    ASSERT_EQ(recibo.size(), 1u);
    EXPECT_TRUE(recibo[0].observacoes.isEmpty());
    ASSERT_EQ(recibo[0].complementos.size(), 1u);
    EXPECT_EQ(recibo[0].complementos[0].nome, QStringLiteral("Bacon bacon"));

    const auto tela = agrupar({comSal});
    ASSERT_EQ(tela[0].complementos.size(), 2u);
    EXPECT_EQ(tela[0].complementos[0].tipoImpactoPreco, QStringLiteral("nenhum"));
    EXPECT_DOUBLE_EQ(tela[0].complementos[0].quantidade, 1);
    // The complement was built with a value of 1, but the impact "nenhum" makes both its unit
    // price and its total 0 on screen.
    EXPECT_DOUBLE_EQ(tela[0].complementos[0].valorUnitario, 0);
    EXPECT_DOUBLE_EQ(tela[0].complementos[0].valorTotal, 0);
    EXPECT_EQ(tela[0].observacoes, QStringList{QStringLiteral("SEM GELO")});
}

TEST(ProdutoLancadoGrouper, rowsComeInTheOrderOfTheirFirstLineAndRemovedLinesNeverShow) {
    // The fourth line joins the row opened by the first, so A stays ahead of B with quantity 1 + 2
    // = 3. The removed line opens no row, not even an empty one.
    const auto grupos = agrupar({
        {.produtoId = "a", .nome = "A", .valor = 0.1},
        {.produtoId = "x", .nome = "Cancelado", .removido = true},
        {.produtoId = "b", .nome = "B"},
        {.produtoId = "a", .nome = "A", .valor = 0.1, .quantidade = 2},
    });
    ASSERT_EQ(grupos.size(), 2u);
    EXPECT_EQ(grupos[0].nome, QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(grupos[0].quantidade, 3);
    // EXPECT_EQ matters here: EXPECT_DOUBLE_EQ tolerates a few units in the last place and would
    // hide the drift of adding 0.1 and 0.2 as doubles.
    EXPECT_EQ(grupos[0].valorTotal, 0.3);   // summed exactly, not 0.30000000000000004
    EXPECT_EQ(grupos[1].nome, QStringLiteral("B"));

    EXPECT_TRUE(agrupar({{.removido = true}}).empty());
    EXPECT_TRUE(ProdutoLancadoGrouper::groupByProduct({}).empty());
}

} // namespace
} // namespace pdv
