/*
 * Checks the lines of a sale with their complements and notes. Most records come from the shared
 * sale fixture, topped up with setters where a line lacks members, so that each key can be seen in
 * its place. The tests cover the defaults of an empty line, equality of unset and empty
 * adjustments, key order in both maps, and times kept to the millisecond.
 */
#include "backend/schema/structs/produto_lancado_structs.h"

#include "../schema_test_support.h"
#include "sale_fixture.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::keysOf;
using test::t;

TEST(ProdutoLancadoEntityStruct, anEmptyMapIsAnEmptyLineWithEmptyAdjustments) {
    // Reading an empty object must not fail; product, discount and increase then read as empty
    // records and both lists as empty.
    const ProdutoLancadoEntityStruct p = ProdutoLancadoEntityStruct::fromSerializableMap(Json::object());
    EXPECT_EQ(p.produto(), ProdutoEntityStruct());
    EXPECT_EQ(p.quantidade(), 0.0);
    EXPECT_TRUE(p.complementos().empty());
    EXPECT_TRUE(p.observacoes().empty());
    EXPECT_EQ(p.desconto(), DiscountStruct());
    EXPECT_EQ(p.acrescimo(), IncreaseStruct());
    EXPECT_FALSE(p.removido());
    // The empty records returned above are not stored in the line, so its map stays empty.
    EXPECT_TRUE(p.toMap().empty());
    EXPECT_EQ(p.serialize(), QStringLiteral("{}"));
}

TEST(ProdutoLancadoEntityStruct, anUnsetAdjustmentEqualsAnEmptyOne) {
    // The three lines share an id, which leaves the adjustments as the only difference. Unset
    // matches empty, while a discount of 0.1 makes the lines differ.
    const ProdutoLancadoEntityStruct unset({.id = t("pl")});
    const ProdutoLancadoEntityStruct empty({.id = t("pl"), .desconto = DiscountStruct(), .acrescimo = IncreaseStruct()});
    EXPECT_EQ(unset, empty);
    EXPECT_EQ(unset.hashCode(), empty.hashCode());
    EXPECT_FALSE(unset == ProdutoLancadoEntityStruct({.id = t("pl"), .desconto = DiscountStruct({.value = 0.1})}));
}

TEST(ProdutoLancadoEntityStruct, holdsItsTwentyKeysInOrderAndRoundTrips) {
    // No single fixture line has all twenty members, so the first line is completed with the
    // remover and removal time of the second, which is the removed one.
    const ProdutoLancadoEntityStruct removida = test::vendaCompleta().produtosLancados()[1];
    ProdutoLancadoEntityStruct p = test::vendaCompleta().produtosLancados()[0];
    // These five setters supply the missing members. Their keys appear in between those already
    // set, removidoPor right after lancadoPor for example, so the order is fixed by the record and
    // not by when a member was set.
    p.setRemovidoPor(removida.removidoPor());
    p.setAcrescimo(IncreaseStruct({.value = 1.0, .tipoAcrescimo = t("fixo")}));
    p.setAcrescimoAplicado(1.0);
    p.setDataRemocao(removida.dataRemocao());
    p.setMotivoRemocao(t("x"));
    const QStringList keys{"id", "produto", "lancadoPreviamente", "removido", "incidiuTaxa", "complementos",
                           "observacoes", "lancadoPor", "removidoPor", "quantidade", "valorFinal", "valorUnitario",
                           "valorUnitarioOriginal", "desconto", "acrescimo", "descontoAplicado", "acrescimoAplicado",
                           "dataLancamento", "dataRemocao", "motivoRemocao"};
    EXPECT_EQ(keysOf(p.toMap()), keys);
    EXPECT_EQ(keysOf(p.toSerializableMap()), keys);
    EXPECT_EQ(ProdutoLancadoEntityStruct::fromSerializableMap(p.toSerializableMap()), p);
    EXPECT_EQ(removida.toSerializableMap()["removido"], "true");
}

// The two maps differ in order on purpose of the format: grupoComplementoId is sixth in the typed
// map but third in the text map. Building one from the other's order would change the written
// text.
TEST(ComplementoLancadoEntityStruct, writesTheGroupRightAfterTheComplementInTheSerializableMapOnly) {
    const ComplementoLancadoEntityStruct c = test::vendaCompleta().produtosLancados()[0].complementos()[0];
    EXPECT_EQ(keysOf(c.toMap()), (QStringList{"id", "complemento", "quantidade", "valorUnitario", "valorTotal",
                                              "grupoComplementoId", "dataLancamento"}));
    EXPECT_EQ(keysOf(c.toSerializableMap()), (QStringList{"id", "complemento", "grupoComplementoId", "quantidade",
                                                          "valorUnitario", "valorTotal", "dataLancamento"}));
    // Reading goes by key, so the different position does not affect the result.
    const ComplementoLancadoEntityStruct back = ComplementoLancadoEntityStruct::fromSerializableMap(c.toSerializableMap());
    EXPECT_EQ(back, c);
    EXPECT_EQ(back.grupoComplementoId(), QStringLiteral("gc-1"));
}

// The milliseconds are also compared as plain numbers, so the test does not rest on the record's
// own equality alone.
TEST(ObservacaoProdutoLancadaEntityStruct, roundTripsToTheMillisecond) {
    const ObservacaoProdutoLancadaEntityStruct o({.id = t("ob"), .observacao = t("Bem passado"),
                                                  .dataLancamento = test::instante(7)});
    EXPECT_EQ(keysOf(o.toSerializableMap()), (QStringList{"id", "observacao", "dataLancamento"}));
    const auto back = ObservacaoProdutoLancadaEntityStruct::fromSerializableMap(o.toSerializableMap());
    EXPECT_EQ(back, o);
    EXPECT_EQ(back.dataLancamento()->toMSecsSinceEpoch(), test::instante(7).toMSecsSinceEpoch());
}

} // namespace
} // namespace pdv
