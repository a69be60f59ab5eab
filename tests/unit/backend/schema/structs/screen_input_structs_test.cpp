/*
 * Covers small records that come from typed input, API replies and the complement picker. The
 * checks centre on what each reader accepts, what it refuses with an error or an empty result, and
 * how absent fields read and compare.
 */
#include "backend/schema/structs/screen_input_structs.h"

#include "../schema_test_support.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"

#include <gtest/gtest.h>

#include <limits>

namespace pdv {
namespace {

TEST(ValorDigitadoPagamentoStruct, bothRequiredFieldsAreAlwaysInTheMaps) {
    const ValorDigitadoPagamentoStruct zero(0, QStringLiteral("0,00"));
    // The integer 0 is held as a double and written as "0.0", while the formatted text passes
    // through untouched. That text takes part in equality, so "0,00" and "0" differ below.
    EXPECT_EQ(zero.serialize(), QStringLiteral(R"({"value":"0.0","formatted":"0,00"})"));
    EXPECT_EQ(zero.toMap().size(), 2u);
    EXPECT_EQ(zero, ValorDigitadoPagamentoStruct(0.0, QStringLiteral("0,00")));
    EXPECT_FALSE(zero == ValorDigitadoPagamentoStruct(0.0, QStringLiteral("0")));
}

TEST(ValorDigitadoPagamentoStruct, twoValuesThatAreNotNumbersNeverCompareEqual) {
    // NaN is unequal to itself under IEEE rules, so two records built from the same NaN differ
    // even with the same formatted text.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const ValorDigitadoPagamentoStruct a(nan, QStringLiteral("x"));
    EXPECT_FALSE(a == ValorDigitadoPagamentoStruct(nan, QStringLiteral("x")));
    EXPECT_EQ(ValorDigitadoPagamentoStruct(12.34, QStringLiteral("12,34")).value(), 12.34);
}

TEST(ApiCallErrorStruct, maybeFromMapReadsObjectsOnly) {
    EXPECT_EQ(ApiCallErrorStruct::maybeFromMap(Json{{"message", "Nome já cadastrado"}, {"statusCode", 400}})->message(),
              QStringLiteral("Nome já cadastrado"));
    // An empty object still gives a record. Its message reads as an empty string, and only
    // hasMessage tells that apart from a message that was sent empty.
    const auto withoutMessage = ApiCallErrorStruct::maybeFromMap(Json::object());
    ASSERT_TRUE(withoutMessage.has_value());
    EXPECT_EQ(withoutMessage->message(), QString());
    EXPECT_FALSE(withoutMessage->hasMessage());
    // Empty text, an array, null and a number all give no record instead of an exception, even
    // when the array holds a valid object.
    for (const Json &other : {Json(""), Json::array({Json{{"message", "x"}}}), Json(nullptr), Json(3)}) {
        EXPECT_FALSE(ApiCallErrorStruct::maybeFromMap(other).has_value()) << other.dump();
    }
    // Once the input is an object, a field of the wrong type is an error and not an absent value.
    EXPECT_THROW((void)ApiCallErrorStruct::fromMap(Json{{"message", 5}}), ValidationDomainError);
}

TEST(EstadosApiIbgeStruct, aWholeFloatingIdReadsAsItsIntegerAndAFractionFails) {
    // The id arrives as the floating value 35.0 and must read as 35. The extra "regiao" key is
    // ignored and does not come back in the text checked at the end.
    const auto sp = EstadosApiIbgeStruct::fromMap(Json{{"id", 35.0}, {"sigla", "SP"}, {"nome", "São Paulo"}, {"regiao", {}}});
    EXPECT_EQ(sp.id(), 35);
    EXPECT_EQ(sp.sigla(), QStringLiteral("SP"));
    EXPECT_EQ(sp.nome(), QStringLiteral("São Paulo"));
    EXPECT_EQ(EstadosApiIbgeStruct::fromMap(Json{{"id", 35}}).id(), 35);
    EXPECT_EQ(EstadosApiIbgeStruct::fromMap(Json::parse(R"({"id": 35})")).id(), 35);
    EXPECT_EQ(EstadosApiIbgeStruct::fromMap(Json::parse(R"({"id": -2})")).id(), -2);
    EXPECT_FALSE(EstadosApiIbgeStruct::fromMap(Json{{"id", nullptr}}).hasId());
    // Refused ids: a fraction, text, a boolean, and two whole numbers too large for 32 bits.
    // 4294967296 is 2^32, which a plain cut to 32 bits would turn into 0.
    for (const Json &id : {Json(35.5), Json("35"), Json(true), Json(1e12), Json::parse("4294967296")}) {
        EXPECT_THROW((void)EstadosApiIbgeStruct::fromMap(Json{{"id", id}}), ValidationDomainError) << id.dump();
    }
    EXPECT_EQ(sp.serialize(), QStringLiteral(R"({"id":"35","sigla":"SP","nome":"São Paulo"})"));
}

TEST(CidadesApiIbgeStruct, readsTheCityName) {
    EXPECT_EQ(CidadesApiIbgeStruct::maybeFromMap(Json{{"id", 3550308}, {"nome", "São Paulo"}})->nome(),
              QStringLiteral("São Paulo"));
    EXPECT_FALSE(CidadesApiIbgeStruct::maybeFromMap(Json("São Paulo")).has_value());
}

} // namespace
} // namespace pdv

namespace pdv {
namespace {

TEST(ComplementosSelectedOuputStruct, anAbsentLaunchRecordIsLeftOutAndEqualsAnEmptyOne) {
    const ComplementoEntityStruct bacon({.id = QStringLiteral("c-1"), .nome = QStringLiteral("Bacon")});
    const ComplementosSelectedOuputStruct semLancamento(bacon);
    EXPECT_FALSE(semLancamento.toSerializableMap().contains("complementoLancado"));
    // A null pointer from the lookup means the key is not in the plain map at all, which differs
    // from a key holding an empty record.
    EXPECT_EQ(plainValue(semLancamento.toMap(), u"complementoLancado"), nullptr);
    EXPECT_NE(plainValue(semLancamento.toMap(), u"complemento"), nullptr);
    EXPECT_EQ(semLancamento.complementoLancado(), ComplementoLancadoEntityStruct());
    // The getter supplies an empty record when none was given, and equality follows the getter, so
    // absent and empty match even though their maps need not.
    EXPECT_EQ(semLancamento, ComplementosSelectedOuputStruct(bacon, ComplementoLancadoEntityStruct()));

    const ComplementosSelectedOuputStruct lancado(
        bacon, ComplementoLancadoEntityStruct({.id = QStringLiteral("cl-1"), .complemento = bacon, .quantidade = 2.0}));
    EXPECT_TRUE(lancado.toSerializableMap().contains("complementoLancado"));
    EXPECT_FALSE(lancado == semLancamento);
}

} // namespace
} // namespace pdv
