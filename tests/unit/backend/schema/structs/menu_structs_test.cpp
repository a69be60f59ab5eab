/*
 * Covers the product, complement group and product group records: what they read when nothing is
 * set, which keys they write, and when two of them are equal. Each round trip goes through
 * toSerializableMap and fromSerializableMap and then compares whole records. Since equality treats
 * some unset members as equal to empty ones, separate checks on the map show which keys are really
 * written.
 */
#include "backend/schema/structs/menu_structs.h"

#include "../schema_test_support.h"
#include "shared/helpers/json.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

// Gives complements that are alike but for id and price effect, so a failed comparison can only
// come from those two or from their order.
ComplementoEntityStruct complemento(const char *id, const char *impacto = "aumenta") {
    return ComplementoEntityStruct({.id = QString::fromLatin1(id), .nome = QStringLiteral("Bacon"), .valor = 3.5,
                                    .tipoImpactoPreco = QString::fromLatin1(impacto), .ativo = true});
}

TEST(ProdutoEntityStruct, anEmptyProductReadsItsDefaultsAndWritesEveryMemberButTheAbsentTexts) {
    const ProdutoEntityStruct p;
    // Even with nothing set, the flag, the number and the unit are written with their defaults,
    // while codigoEan and descricao are left out.
    const Json map = p.toSerializableMap();
    EXPECT_EQ(map["ativo"], "false");
    EXPECT_EQ(map["codigoProduto"], "0");
    EXPECT_EQ(map["unidadeMedida"], "");
    EXPECT_FALSE(map.contains("codigoEan"));
    EXPECT_FALSE(map.contains("descricao"));
    EXPECT_EQ(ProdutoEntityStruct::fromSerializableMap(map), p);
}

TEST(ProdutoEntityStruct, anAbsentEanEqualsTheEmptyOneButAnUnsetTimeDiffers) {
    const ProdutoEntityStruct unset;
    EXPECT_EQ(unset, ProdutoEntityStruct({.codigoEan = QString()}));
    EXPECT_EQ(unset.hashCode(), ProdutoEntityStruct({.codigoEan = QString()}).hashCode());
    EXPECT_FALSE(unset == ProdutoEntityStruct({.dataCriacao = QDateTime::currentDateTime()}));
    // An unset time is left out of the text rather than written as a text no reader takes.
    EXPECT_FALSE(unset.toSerializableMap().contains("dataCriacao"));
}

TEST(ProdutoEntityStruct, aFullProductPassesThroughItsTextForm) {
    // Uses values away from the defaults, so a member lost on the way would read back as something
    // else and break the final comparison.
    const ProdutoEntityStruct p({.id = QStringLiteral("p1"), .nome = QStringLiteral("X-Burger"), .codigoProduto = 12,
                                 .codigoEan = QStringLiteral("789"), .ativo = true, .valor = 25.9, .ordem = 2,
                                 .unidadeMedida = QStringLiteral("UN"), .permiteAlterarPreco = true,
                                 .nomeGrupo = QStringLiteral("Lanches"), .grupoProdutoId = QStringLiteral("g1"),
                                 .dataCriacao = QDateTime::fromMSecsSinceEpoch(1000, Qt::LocalTime)});
    const Json map = p.toSerializableMap();
    EXPECT_EQ(map["codigoEan"], "789");
    EXPECT_EQ(map["valor"], "25.9");
    EXPECT_EQ(map["permiteAlterarPreco"], "true");
    EXPECT_EQ(ProdutoEntityStruct::fromSerializableMap(map), p);
}

// The key qtdMinina is part of the stored format. Correcting its spelling in the record would make
// maps already written with it lose their minimum on reading.
TEST(GrupoComplementosEntityStruct, keepsTheMisspeltMinimumKeyAndItsComplementsInOrder) {
    const GrupoComplementosEntityStruct g({.id = QStringLiteral("gc"), .qtdMinina = 1, .qtdMaxima = 3,
                                           .complementos = std::vector{complemento("a"), complemento("b", "diminui")}});
    const Json map = g.toSerializableMap();
    EXPECT_EQ(map["qtdMinina"], "1");
    EXPECT_FALSE(map.contains("qtdMinima"));
    // The typed map uses the same spelling as the text map.
    EXPECT_NE(plainValue(g.toMap(), u"qtdMinina"), nullptr);

    const auto back = GrupoComplementosEntityStruct::fromSerializableMap(map);
    EXPECT_EQ(back, g);
    // Stops the test here if the list came back with another size, because the indexing below
    // would otherwise run past its end.
    ASSERT_EQ(back.complementos().size(), 2u);
    EXPECT_EQ(back.complementos()[0].id(), QStringLiteral("a"));
    EXPECT_EQ(back.complementos()[1].tipoImpactoPreco(), QStringLiteral("diminui"));
    EXPECT_EQ(back.qtdMinina(), 1);

    // A map that carries only the other spelling reads no minimum.
    EXPECT_FALSE(GrupoComplementosEntityStruct::fromSerializableMap(Json{{"qtdMinima", "2"}}).hasQtdMinina());
}

TEST(GrupoComplementosEntityStruct, complementsInAnotherOrderAreNotEqual) {
    // Both groups hold the same two complements, so only a comparison by position can tell them
    // apart.
    const GrupoComplementosEntityStruct ab({.complementos = std::vector{complemento("a"), complemento("b")}});
    const GrupoComplementosEntityStruct ba({.complementos = std::vector{complemento("b"), complemento("a")}});
    EXPECT_FALSE(ab == ba);
}

// The getter turns an unset list into an empty one, and equality and hash follow it. The maps
// still know the difference and carry no list when none was set.
TEST(GrupoComplementosEntityStruct, anUnsetListReadsEmptyAndEqualsAnEmptyOne) {
    const GrupoComplementosEntityStruct unset;
    const GrupoComplementosEntityStruct empty({.complementos = std::vector<ComplementoEntityStruct>{}});
    EXPECT_TRUE(unset.complementos().empty());
    EXPECT_EQ(unset, empty);
    EXPECT_EQ(unset.hashCode(), empty.hashCode());
    EXPECT_EQ(plainValue(unset.toMap(), u"complementos"), nullptr);
    EXPECT_FALSE(unset.toSerializableMap().contains("complementos"));
}

TEST(GrupoProdutoEntityStruct, aColourPassesThroughTheTextForm) {
    // The text form holds only red, green and blue: 0xffb4dd2b becomes "#b4dd2b", and reading it
    // back supplies the alpha ff again.
    const GrupoProdutoEntityStruct g({.nome = QStringLiteral("Bebidas"), .cor = ArgbColor{0xffb4dd2b}});
    EXPECT_EQ(g.toSerializableMap()["cor"], "#b4dd2b");
    // The typed map holds the colour itself and not its text; std::get would throw if another type
    // were stored.
    EXPECT_EQ(std::get<ArgbColor>(*plainValue(g.toMap(), u"cor")), ArgbColor{0xffb4dd2b});
    const auto back = GrupoProdutoEntityStruct::fromSerializableMap(g.toSerializableMap());
    EXPECT_EQ(back.cor(), ArgbColor{0xffb4dd2b});
    EXPECT_EQ(back, g);
}

// The text starts straight at nome, so the unset id is not printed. Only the start is compared,
// which leaves the rest of the text open.
TEST(GrupoComplementosEntityStruct, toStringNamesTheRecord) {
    EXPECT_TRUE(GrupoComplementosEntityStruct({.nome = QStringLiteral("Molhos")})
                    .toString()
                    .startsWith(QStringLiteral("GrupoComplementosEntityStruct({nome: Molhos")));
}

} // namespace
} // namespace pdv
