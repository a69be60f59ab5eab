/*
 * Checks the menu entities where they meet other forms: stored date text parsed into times,
 * entities turned into structs and back, and a complement group row mapped to an entity. The
 * struct tests build an entity in memory and call toStruct; the product also goes through its
 * serializable map before fromStruct rebuilds it. Rows and maps are filled by hand, so no database
 * is opened. Refusals are told apart by exception type: RowMappingError for bad stored text,
 * MissingFieldError for a struct without a date, ValueNotSupported for a colour that can't be
 * read.
 */
#include "backend/schema/structs/menu_structs.h"
#include "core/cardapio/application/cardapio_mapper.h"
#include "core/shared/helpers/parse_stored_date.h"
#include "database/local_db/schema/cardapio.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/sql/sql_error.h"

#include <gtest/gtest.h>

namespace pdv::cardapio_entities_test {
namespace {

QDateTime utc(int y, int m, int d, int h, int min, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms), Qt::UTC);
}

TEST(ParseStoredDate, readsTheStoredFormsAndNamesTheColumnOfABadOne) {
    // Fractions are cut to milliseconds, not rounded: .123456 gives 123 ms and .999999999 gives
    // 999 ms instead of the next second, while .2 means 200 ms. The -03:00 form is the same
    // instant as the Z form, 10:45 + 3 h = 13:45 UTC.
    const struct {
        const char *text;
        QDateTime expected;
    } good[] = {
        {"2024-05-01T13:45:00.250Z", utc(2024, 5, 1, 13, 45, 0, 250)},
        {"2024-05-01T13:45:00Z", utc(2024, 5, 1, 13, 45)},
        {"2024-05-01 13:45:00Z", utc(2024, 5, 1, 13, 45)},
        {"2024-05-01T10:45:00-03:00", utc(2024, 5, 1, 13, 45)},
        {"2024-05-01T13:45:00.2Z", utc(2024, 5, 1, 13, 45, 0, 200)},
        {"2024-05-01T13:45:00.123456Z", utc(2024, 5, 1, 13, 45, 0, 123)},
        {"2024-05-01T13:45:00.999999999Z", utc(2024, 5, 1, 13, 45, 0, 999)},
        {"2024-02-29T23:59:59Z", utc(2024, 2, 29, 23, 59, 59)},
    };
    for (const auto &k : good) {
        EXPECT_EQ(parseStoredDate(QString::fromUtf8(k.text), u"t.c"), k.expected) << k.text;
    }
    // Impossible dates must be refused, not rolled over to the next valid one: month 13, hour 24,
    // and 29 February in 2023, though the same day passes above for the leap year 2024.
    for (const char *bad : {"", "ontem", "2024-13-01T00:00:00Z", "2023-02-29T10:00:00Z", "2024-05-01T24:10:00Z",
                            "2024-05-01T13:45:00.Z", "2024-05-01T13:45:0xZ", "01/05/2024"}) {
        try {
            (void)parseStoredDate(QString::fromUtf8(bad), u"produto.data_criacao");
            // ADD_FAILURE doesn't leave the loop, so the remaining texts are still tried after one
            // was wrongly accepted.
            ADD_FAILURE() << "read " << bad;
        } catch (const sql::RowMappingError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("produto.data_criacao"))) << e.message().toStdString();
        }
    }
    // An absent value is no error and stays absent, unlike the empty text, which is refused above.
    EXPECT_EQ(parseStoredDate(std::optional<QString>(), u"t.c"), std::nullopt);
}

// descricao is left nullopt so that the round trip has an absent value to carry, and
// permiteAlterarPreco is true because a lost flag would come back false.
ProdutoEntity calabresa() {
    return ProdutoEntity{
        .id = QStringLiteral("p1"), .nome = QStringLiteral("Calabresa"), .codigoProduto = 7,
        .codigoEan = QStringLiteral("789"), .ativo = true, .descricao = std::nullopt, .valor = 39.9, .ordem = 2,
        .unidadeMedida = QStringLiteral("UN"), .ativoLocal = true, .incideTaxa = true, .favorito = true,
        .abreComplementos = true, .permiteDesconto = true, .permiteAcrescimo = false, .permiteAlterarPreco = true,
        .nomeGrupo = QStringLiteral("Pizzas"), .grupoProdutoId = QStringLiteral("gp1"),
        .dataCriacao = utc(2026, 1, 5, 10, 0), .dataAtualizacao = utc(2026, 2, 1, 12, 30)};
}

TEST(ProdutoEntityStructs, aProductGoesToItsStructAndBackWithAnAbsentDescriptionLeftOut) {
    const ProdutoEntity produto = calabresa();
    const ProdutoEntityStruct s = produto.toStruct();
    // Absence is shown by a missing key, not by a null or empty value under it.
    EXPECT_FALSE(s.toSerializableMap().contains("descricao"));
    EXPECT_EQ(s.toSerializableMap()["codigoEan"], "789");

    // Through the text a route carries, as the product form receives it.
    const ProdutoEntity back = ProdutoEntity::fromStruct(ProdutoEntityStruct::fromSerializableMap(s.toSerializableMap()));
    EXPECT_EQ(back.id, produto.id);
    EXPECT_EQ(back.codigoProduto, 7);
    EXPECT_EQ(back.codigoEan, QStringLiteral("789"));
    EXPECT_EQ(back.descricao, std::nullopt);
    EXPECT_EQ(back.nomeGrupo, produto.nomeGrupo);
    EXPECT_TRUE(back.permiteAlterarPreco);
    EXPECT_EQ(back.dataCriacao, produto.dataCriacao);
    EXPECT_EQ(back.dataAtualizacao, produto.dataAtualizacao);
}

TEST(ProdutoEntityStructs, aStructWithoutEitherDateIsRefusedAndAbsentFieldsTakeTheirEmptyValues) {
    const QDateTime when = utc(2026, 1, 1, 0, 0);
    // One date is given in each of the first two cases, so neither can stand in for the other. The
    // third starts from a map that holds just an id.
    EXPECT_THROW((void)ProdutoEntity::fromStruct(ProdutoEntityStruct({.dataAtualizacao = when})), MissingFieldError);
    EXPECT_THROW((void)ProdutoEntity::fromStruct(ProdutoEntityStruct({.dataCriacao = when})), MissingFieldError);
    EXPECT_THROW((void)ProdutoEntity::fromStruct(ProdutoEntityStruct::fromSerializableMap(Json{{"id", "p"}})),
                 MissingFieldError);
    EXPECT_THROW((void)ComplementoProdutoEntity::fromStruct(ComplementoEntityStruct({.dataAtualizacao = when})),
                 MissingFieldError);
    EXPECT_THROW((void)ComplementoProdutoEntity::fromStruct(ComplementoEntityStruct({.dataCriacao = when})),
                 MissingFieldError);

    // Once both dates are there, the other fields may be missing. Going through the map makes them
    // missing keys, not just unset members, and they come back as empty text, nullopt, 0.0 or
    // false by their type.
    const ProdutoEntity vazio = ProdutoEntity::fromStruct(ProdutoEntityStruct::fromSerializableMap(
        ProdutoEntityStruct({.dataCriacao = when, .dataAtualizacao = when}).toSerializableMap()));
    EXPECT_EQ(vazio.id, QString());
    EXPECT_EQ(vazio.codigoEan, std::nullopt);
    EXPECT_EQ(vazio.valor, 0.0);
    EXPECT_FALSE(vazio.ativo);
    EXPECT_FALSE(vazio.permiteAlterarPreco);

    const ComplementoProdutoEntity complemento = ComplementoProdutoEntity::fromStruct(
        ComplementoEntityStruct({.nome = QStringLiteral("Bacon"), .dataCriacao = when, .dataAtualizacao = when,
                                 .dataExclusao = when}));
    EXPECT_EQ(complemento.nome, QStringLiteral("Bacon"));
    EXPECT_EQ(complemento.tipoImpactoPreco, QString());
    EXPECT_EQ(complemento.dataExclusao, when);
}

TEST(GrupoProdutoEntityStructs, theColourIsMadeFromTheHexTextWithOrWithoutItsHash) {
    // Six digits get an opaque alpha in front, so 1E88E5 becomes 0xFF1E88E5. Eight digits bring
    // their own alpha first, so 801E88E5 stays 0x801E88E5.
    const struct {
        const char *hex;
        quint32 argb;
    } cases[] = {{"#1E88E5", 0xFF1E88E5u}, {"1E88E5", 0xFF1E88E5u}, {"#801E88E5", 0x801E88E5u}};
    for (const auto &k : cases) {
        GrupoProdutoEntity grupo{.id = QStringLiteral("g"), .nome = QStringLiteral("Pizzas"),
                                 .corHex = QString::fromLatin1(k.hex), .dataCriacao = utc(2026, 1, 1, 0, 0),
                                 .dataAtualizacao = utc(2026, 1, 1, 0, 0)};
        const auto s = grupo.toStruct();
        // Has to be an ASSERT, since the next line dereferences the optional.
        ASSERT_TRUE(s.cor().has_value()) << k.hex;
        EXPECT_EQ(s.cor()->argb, k.argb) << k.hex;
        EXPECT_EQ(s.nome(), QStringLiteral("Pizzas"));
    }
    // An unreadable colour makes toStruct itself throw; it is not turned into an absent colour.
    EXPECT_THROW((void)GrupoProdutoEntity{.corHex = QStringLiteral("azul")}.toStruct(), ValueNotSupported);
}

TEST(GrupoComplementosEntityStructs, theMinimumGoesUnderTheStructsKeyAndEachComplementThroughItsOwnStruct) {
    const GrupoComplementosEntity grupo{
        .id = QStringLiteral("gc"), .nome = QStringLiteral("Adicionais"), .obrigatorio = true, .qtdMinima = 1,
        .qtdMaxima = 3, .ordem = 2, .ativo = true,
        .complementos = {ComplementoProdutoEntity{.id = QStringLiteral("c"), .nome = QStringLiteral("Bacon"),
                                                  .dataCriacao = utc(2026, 1, 1, 0, 0),
                                                  .dataAtualizacao = utc(2026, 1, 1, 0, 0)}}};
    const auto s = grupo.toStruct();
    // The struct spells this accessor qtdMinina, and the entity's qtdMinima must land there. The
    // bounds 1 and 3 differ, so a swap would show.
    EXPECT_EQ(s.qtdMinina(), 1);
    EXPECT_EQ(s.qtdMaxima(), 3);
    ASSERT_EQ(s.complementos().size(), 1u);
    EXPECT_EQ(s.complementos()[0].nome(), QStringLiteral("Bacon"));
    EXPECT_FALSE(s.complementos()[0].hasDataExclusao());
}

TEST(CardapioMapperRows, aComplementGroupRowWithABrokenDateIsRefusedThoughItsDatesAreDropped) {
    GrupoComplemento row;
    row.id = QStringLiteral("g");
    row.dataCriacao = QStringLiteral("2026-01-01T00:00:00Z");
    row.dataAtualizacao = QStringLiteral("2026-01-01T00:00:00Z");
    // The same row maps well first, so the throw below can come only from the changed date.
    EXPECT_EQ(CardapioMapper::grupoComplementoFromRowToEntity(row, {}).id, QStringLiteral("g"));
    row.dataAtualizacao = QStringLiteral("amanhã");
    EXPECT_THROW((void)CardapioMapper::grupoComplementoFromRowToEntity(row, {}), sql::RowMappingError);
}

} // namespace
} // namespace pdv::cardapio_entities_test
