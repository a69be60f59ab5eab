/*
 * Checks the discount, increase and launched-fee records by building them from named fields,
 * writing them as text and reading them back. Numbers, flags and times all become JSON strings, so
 * the expected texts pin the number format as well as the key order. The launched-fee tests share
 * one fully described fee and vary only its quantity.
 */
#include "backend/schema/structs/fee_structs.h"

#include "../schema_test_support.h"
#include "backend/schema/rules/validity_rules.h"
#include "shared/helpers/json.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

TEST(DiscountStruct, aTenPercentDiscountSerializesItsThreeTexts) {
    const DiscountStruct d({.displayValue = 10.0, .value = 0.1, .tipoDesconto = QStringLiteral("porcentagem")});
    // The value 10.0 keeps its decimal in the text, so it is written as "10.0" and not "10".
    EXPECT_EQ(d.serialize(), QStringLiteral(R"({"displayValue":"10.0","value":"0.1","tipoDesconto":"porcentagem"})"));
    EXPECT_EQ(DiscountStruct::fromSerializableMap(d.toSerializableMap()), d);
    EXPECT_EQ(d.toString(), QStringLiteral("DiscountStruct({displayValue: 10.0, value: 0.1, tipoDesconto: porcentagem})"));
}

TEST(IncreaseStruct, aFixedIncreaseReadsBackFromItsText) {
    const IncreaseStruct i({.displayValue = 5.0, .value = 5.0, .tipoAcrescimo = QStringLiteral("fixo")});
    EXPECT_EQ(i.serialize(), QStringLiteral(R"({"displayValue":"5.0","value":"5.0","tipoAcrescimo":"fixo"})"));
    // Parsing the text again, rather than reusing the map, covers the whole path from string to
    // record.
    const auto back = IncreaseStruct::fromSerializableMap(Json::parse(i.serialize().toStdString()));
    EXPECT_EQ(back, i);
    EXPECT_EQ(back.tipoAcrescimo(), QStringLiteral("fixo"));
    // A default record reads 0.0 for a value that was never set.
    EXPECT_EQ(IncreaseStruct().value(), 0.0);
}

// Sets neither dataRemocao nor removidoPorId, so the fee counts as not removed. The time ends in
// 123 ms, which shows that milliseconds survive the text form.
TaxaLancadaEntityStruct servico() {
    return TaxaLancadaEntityStruct({
        .id = QStringLiteral("t1"),
        .vendaId = QStringLiteral("v1"),
        .taxaId = QStringLiteral("servico"),
        .nome = QStringLiteral("Serviço"),
        .tipo = QStringLiteral("percentual"),
        .valor = 0.1,
        .quantidade = 1,
        .valorCalculado = 4.5,
        .lancadaPreviamente = true,
        .lancadoAutomatico = true,
        .lancadoPorId = QStringLiteral("u1"),
        .dataLancamento = QDateTime::fromMSecsSinceEpoch(1704067200123, Qt::LocalTime),
    });
}

TEST(TaxaLancadaEntityStruct, withoutRemovalTimeLeavesTheKeyOutAndCountsAsValid) {
    const TaxaLancadaEntityStruct fee = servico();
    const Json map = fee.toSerializableMap();
    EXPECT_FALSE(map.contains("dataRemocao"));
    EXPECT_FALSE(map.contains("removidoPorId"));
    EXPECT_EQ(plainValue(fee.toMap(), u"dataRemocao"), nullptr);
    EXPECT_EQ(map.dump(), R"({"id":"t1","vendaId":"v1","taxaId":"servico","nome":"Serviço","tipo":"percentual","valor":"0.1",)"
                          R"("quantidade":"1","valorCalculado":"4.5","lancadaPreviamente":"true","lancadoAutomatico":"true",)"
                          R"("lancadoPorId":"u1","dataLancamento":"1704067200123"})");
    // The rule keeps this fee although it has no removal time.
    EXPECT_EQ(TaxasLancadasRules::getValidos(std::vector{fee}).size(), 1u);
    EXPECT_EQ(TaxaLancadaEntityStruct::fromSerializableMap(map), fee);
}

// Equality and hash use the quantity as the getter reads it, so unset and 0 match; only
// hasQuantidade tells them apart.
TEST(TaxaLancadaEntityStruct, anAbsentQuantityEqualsZero) {
    TaxaLancadaEntityStruct withoutQuantity = servico();
    withoutQuantity.setQuantidade(std::nullopt);
    TaxaLancadaEntityStruct zero = servico();
    zero.setQuantidade(0);
    EXPECT_EQ(withoutQuantity, zero);
    EXPECT_EQ(withoutQuantity.hashCode(), zero.hashCode());
    EXPECT_FALSE(withoutQuantity.hasQuantidade());
    EXPECT_EQ(withoutQuantity.quantidade(), 0);
}

} // namespace
} // namespace pdv
