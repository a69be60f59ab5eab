/*
 * Tests the engine shared by the schema records, through two records made for the purpose. Each
 * lists its fields once in describe, and from that table come the plain map, the text map,
 * reading, comparison, hashing and debug text. Most tests start from fullProbe, which fills every
 * field, or from an empty ProbeStruct, and check that these forms agree with each other. The
 * StructParam tests at the end cover the functions that read one record or a list of them from
 * text or from decoded JSON.
 */
#include "backend/schema/structs/base_struct.h"

#include "../schema_test_support.h"
#include "backend/schema/structs/fee_structs.h"
#include "backend/schema/util/schema_util.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pdv {
namespace {

// A record with one field of every kind, so that each text form, default and comparison is exercised once.
class ProbeStruct final : public BaseStruct {
public:
    // Every field can be null, which is what tells "never set" from "set to the default".
    // Designated initialisers must name the fields in this order, so a field moved here affects
    // the tests below.
    struct Fields {
        std::optional<QString> texto{};
        std::optional<int> numero{};
        std::optional<double> real{};
        std::optional<bool> flag{};
        std::optional<QDateTime> quando{};
        std::optional<ArgbColor> cor{};
        JsonPtr extra{};
        std::optional<schema::TipoVenda> tipo{};
        std::optional<DiscountStruct> filho{};
        std::optional<IncreaseStruct> opcional{};
        std::optional<std::vector<DiscountStruct>> filhos{};
        std::optional<QString> senha{};
    };
    ProbeStruct() = default;
    explicit ProbeStruct(Fields fields) : m_f(std::move(fields)) {}
    // Reading starts from an empty record, so a key missing from the map leaves its field null.
    static ProbeStruct fromSerializableMap(const Json &map) {
        ProbeStruct out;
        out.readSerializableMap(map);
        return out;
    }
    [[nodiscard]] const char *structName() const noexcept override { return "ProbeStruct"; }
    Fields &fields() { return m_f; }

protected:
    // The order of these calls is the order of the keys in both maps and in the debug text. A
    // field left out of the table would take no part in any of them, nor in comparison.
    void describe(FieldTable &t) override {
        // The third argument is the default: a null texto compares equal to "padrão", though it
        // still writes no key.
        t.add("texto", m_f.texto, "padrão");
        t.add("numero", m_f.numero, 7);
        t.add("real", m_f.real);
        t.add("flag", m_f.flag);
        t.add("quando", m_f.quando);
        t.add("cor", m_f.cor);
        t.add("extra", m_f.extra);
        t.add("tipo", m_f.tipo);
        t.add("filho", m_f.filho);
        // Without a default, a null record here differs from an empty one; "filho" above treats
        // the two as equal.
        t.add("opcional", m_f.opcional, FieldTable::Option::NoDefault);
        t.add("filhos", m_f.filhos);
        // Secret masks the value in toString only. The serializable map still carries it, or the
        // record couldn't be read back.
        t.add("senha", m_f.senha, FieldTable::Option::Secret);
    }

private:
    Fields m_f;
};

// A record whose serializable map orders its keys differently from its fields.
class ReorderedStruct final : public BaseStruct {
public:
    std::optional<QString> a, b, c;
    [[nodiscard]] const char *structName() const noexcept override { return "ReorderedStruct"; }

protected:
    void describe(FieldTable &t) override {
        t.add("a", a);
        t.add("b", b);
        t.add("c", c);
        // Changes the key order of the text form alone; the plain map keeps a, b, c.
        t.serializableOrder({"a", "c", "b"});
    }
};

// The displayed value is the fraction times one hundred, so discount(0.1) holds 0.1 and 10.0.
DiscountStruct discount(double value) {
    return DiscountStruct({.displayValue = value * 100, .value = value, .tipoDesconto = QStringLiteral("porcentagem")});
}

// The values are picked to be awkward: quotes that need escaping, a negative number, a time with
// odd milliseconds, a nested record that is present but empty, and a list whose second item is
// empty.
ProbeStruct fullProbe() {
    return ProbeStruct({
        .texto = QStringLiteral("Mesa 4 \"fundos\""),
        .numero = -3,
        .real = 12.5,
        .flag = true,
        .quando = QDateTime::fromMSecsSinceEpoch(1704067200123, Qt::LocalTime),
        .cor = ArgbColor{0xff003366},
        .extra = std::make_shared<const Json>(Json{{"reason", "x"}, {"n", 2}}),
        .tipo = schema::TipoVenda::balcao,
        .filho = discount(0.1),
        .opcional = IncreaseStruct(),
        .filhos = std::vector<DiscountStruct>{discount(0.1), DiscountStruct()},
        .senha = QStringLiteral("1234"),
    });
}

std::vector<QString> plainKeys(const PlainMap &map) {
    std::vector<QString> keys;
    for (const PlainEntry &e : map) keys.push_back(e.key);
    return keys;
}

TEST(RecordEngine, aRecordWithEveryFieldNullHasEmptyMapsAndSerializesToBraces) {
    const ProbeStruct empty;
    EXPECT_TRUE(empty.toMap().empty());
    EXPECT_TRUE(empty.toSerializableMap().empty());
    EXPECT_EQ(empty.serialize(), QStringLiteral("{}"));
}

TEST(RecordEngine, everyKindHasItsTextFormInFieldOrder) {
    const Json map = fullProbe().toSerializableMap();
    // In this form every value is text. The opaque colour ff003366 becomes "#036", since alpha is
    // dropped and the pairs 00, 33 and 66 shrink to one digit each. List items are JSON texts
    // inside a JSON text, hence the double escaping.
    const Json expected = Json::parse(R"({
        "texto": "Mesa 4 \"fundos\"", "numero": "-3", "real": "12.5", "flag": "true",
        "quando": "1704067200123", "cor": "#036", "extra": "{\"reason\":\"x\",\"n\":2}", "tipo": "balcao",
        "filho": "{\"displayValue\":\"10.0\",\"value\":\"0.1\",\"tipoDesconto\":\"porcentagem\"}",
        "opcional": "{}",
        "filhos": "[\"{\\\"displayValue\\\":\\\"10.0\\\",\\\"value\\\":\\\"0.1\\\",\\\"tipoDesconto\\\":\\\"porcentagem\\\"}\",\"{}\"]",
        "senha": "1234"})");
    EXPECT_EQ(map, expected) << map.dump(2);
}

// Comparing the text again as well as the record matters, because a null field and its default are
// equal and a lost value could hide behind that.
TEST(RecordEngine, serializeAndReadBackGivesAnEqualRecord) {
    const ProbeStruct probe = fullProbe();
    const auto back = deserializeStructParam<ProbeStruct>(probe.serialize());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, probe);
    EXPECT_EQ(back->hashCode(), probe.hashCode());
    EXPECT_EQ(back->serialize(), probe.serialize());
}

TEST(RecordEngine, nestedRecordsAreReadFromTextOrFromDecodedValues) {
    Json map = fullProbe().toSerializableMap();
    // The nested record arrives as a map instead of text, with its keys in another order; neither
    // may matter.
    map["filho"] = Json{{"value", "0.1"}, {"displayValue", "10.0"}, {"tipoDesconto", "porcentagem"}};
    map["filhos"] = Json::parse(map["filhos"].get<std::string>());   // a decoded list of JSON texts
    EXPECT_EQ(ProbeStruct::fromSerializableMap(map), fullProbe());

    map["filhos"] = Json::array({Json{{"value", "0.1"}, {"displayValue", "10.0"}, {"tipoDesconto", "porcentagem"}},
                                 Json::object()});   // a decoded list of maps
    EXPECT_EQ(ProbeStruct::fromSerializableMap(map), fullProbe());
}

// The inner {"tipoDesconto":"a"} is quoted once as an item of the list and again because the list
// itself is a text value, so each of its quotes ends up behind three backslashes.
TEST(RecordEngine, aGroupWithOneComplementWritesTheListAsAnArrayOfJsonTexts) {
    ProbeStruct probe;
    probe.fields().filhos = std::vector<DiscountStruct>{DiscountStruct({.tipoDesconto = QStringLiteral("a")})};
    EXPECT_EQ(probe.serialize(), QStringLiteral(R"({"filhos":"[\"{\\\"tipoDesconto\\\":\\\"a\\\"}\"]"})"));
}

// The plain map keeps native types: an int stays an int and a colour stays a colour, while an enum
// appears as its name.
TEST(RecordEngine, plainMapHoldsValuesAsHeldAndNestedRecordsAsMaps) {
    const PlainMap map = fullProbe().toMap();
    EXPECT_EQ(plainKeys(map), (std::vector<QString>{"texto", "numero", "real", "flag", "quando", "cor", "extra", "tipo", "filho",
                                                    "opcional", "filhos", "senha"}));
    EXPECT_EQ(std::get<int>(*plainValue(map, u"numero")), -3);
    EXPECT_EQ(std::get<ArgbColor>(*plainValue(map, u"cor")), ArgbColor{0xff003366});
    EXPECT_EQ(std::get<QString>(*plainValue(map, u"tipo")), QStringLiteral("balcao"));
    const auto &filho = std::get<PlainMap>(*plainValue(map, u"filho"));
    EXPECT_EQ(std::get<double>(*plainValue(filho, u"value")), 0.1);
    // A nested record with nothing set still gets its key, with an empty map as value; only a null
    // field is left out.
    EXPECT_TRUE(std::get<PlainMap>(*plainValue(map, u"opcional")).empty());
    EXPECT_EQ(std::get<std::vector<PlainMap>>(*plainValue(map, u"filhos")).size(), 2u);
}

// Each value here is the field's default, so the record must equal an unset one. The hashes must
// match too, because equal records with different hashes would break any hashed lookup.
TEST(RecordEngine, aNullFieldEqualsItsDefaultAndHashesAlike) {
    const ProbeStruct unset;
    const ProbeStruct defaults({.texto = QStringLiteral("padrão"), .numero = 7, .real = 0.0, .flag = false,
                                .extra = std::make_shared<const Json>(Json::object()), .filho = DiscountStruct(),
                                .filhos = std::vector<DiscountStruct>{}});
    EXPECT_EQ(unset, defaults);
    EXPECT_EQ(unset.hashCode(), defaults.hashCode());
}

TEST(RecordEngine, fieldsWithoutADefaultCompareByPresence) {
    const ProbeStruct unset;
    // Two reasons for being unequal are mixed here. The time, the colour, the enum and "opcional"
    // have no default, so any value differs from null. The others have one, but the value is not
    // it: numero is 0 where the default is 7, and a list with one empty record is not an empty
    // list.
    const struct {
        const char *what;
        ProbeStruct record;
    } cases[] = {
        {"a time", ProbeStruct({.quando = QDateTime::fromMSecsSinceEpoch(0)})},
        {"a colour", ProbeStruct({.cor = ArgbColor{0xff000000}})},
        {"an enum", ProbeStruct({.tipo = schema::TipoVenda::mesa})},
        {"a nested record read without a default", ProbeStruct({.opcional = IncreaseStruct()})},
        {"a text other than the default", ProbeStruct({.texto = QString()})},
        {"a number other than the default", ProbeStruct({.numero = 0})},
        {"a list of one empty record", ProbeStruct({.filhos = std::vector<DiscountStruct>{DiscountStruct()}})},
    };
    for (const auto &c : cases) EXPECT_FALSE(unset == c.record) << c.what;
}

TEST(RecordEngine, listsCompareElementByElementInOrder) {
    const ProbeStruct ab({.filhos = std::vector<DiscountStruct>{discount(0.1), discount(0.2)}});
    const ProbeStruct ba({.filhos = std::vector<DiscountStruct>{discount(0.2), discount(0.1)}});
    EXPECT_FALSE(ab == ba);
    EXPECT_EQ(ab, ProbeStruct({.filhos = std::vector<DiscountStruct>{discount(0.1), discount(0.2)}}));
}

// NaN differs even from itself, so a record holding one is not equal to itself, and comparison may
// not take a shortcut on identity. Minus zero equals zero although its bits differ, so the hash
// has to treat both as one value.
TEST(RecordEngine, nanNeverEqualsAndSignedZerosDo) {
    const ProbeStruct nan({.real = std::numeric_limits<double>::quiet_NaN()});
    EXPECT_FALSE(nan == nan);
    const ProbeStruct minusZero({.real = -0.0});
    EXPECT_EQ(minusZero, ProbeStruct());
    EXPECT_EQ(minusZero.hashCode(), ProbeStruct().hashCode());
}

TEST(RecordEngine, recordsOfDifferentClassesAreNeverEqual) {
    // The casts select the comparison of the base class, which is the one that accepts records of
    // two classes.
    EXPECT_FALSE(static_cast<const BaseStruct &>(DiscountStruct()) == static_cast<const BaseStruct &>(IncreaseStruct()));
}

TEST(RecordEngine, aTimeSurvivesTheTextFormToTheMillisecond) {
    // The time is given in UTC. QDateTime compares moments, so the check holds whichever time zone
    // the value is read back into.
    const QDateTime withMs = QDateTime::fromString(QStringLiteral("2024-03-05T10:20:30.456Z"), Qt::ISODateWithMs);
    const ProbeStruct probe({.quando = withMs});
    const auto back = ProbeStruct::fromSerializableMap(probe.toSerializableMap());
    EXPECT_EQ(back.toMap().size(), 1u);
    EXPECT_EQ(std::get<QDateTime>(*plainValue(back.toMap(), u"quando")), withMs);
}

TEST(RecordEngine, unreadableTextsGiveNullFieldsAndTheRestStillReads) {
    // The capture must exist before the read, since it collects messages only while it lives.
    test::LogCapture log;
    // Each value is wrong in the way its kind can be: a fraction for an int, words for a number,
    // time or colour, an enum name in the wrong case, and a list where a record belongs or the
    // reverse.
    const Json map = {{"texto", "ok"}, {"numero", "7.5"}, {"real", "doze"}, {"quando", "ontem"}, {"cor", "azulado"},
                      {"extra", "[1]"}, {"tipo", "Mesa"}, {"filho", "[]"}, {"filhos", "{}"}, {"flag", "sim"}};
    const ProbeStruct probe = ProbeStruct::fromSerializableMap(map);
    const PlainMap plain = probe.toMap();
    EXPECT_EQ(plainKeys(plain), (std::vector<QString>{"texto", "flag"}));
    // A flag is the exception: any text that isn't a true value, such as "sim", reads as false
    // instead of null.
    EXPECT_EQ(std::get<bool>(*plainValue(plain, u"flag")), false);
    EXPECT_TRUE(log.contains(QStringLiteral("Error deserializing parameter: ")));
    // The log may report that a value failed but must not repeat the value, which could be private
    // data.
    for (const char *secret : {"doze", "azulado", "ontem"}) EXPECT_FALSE(log.contains(QString::fromLatin1(secret)));
}

// Text that can't be read only empties its field, but a value of the wrong JSON type means the map
// itself is malformed, so the whole read throws. The same goes for an array in place of the map.
TEST(RecordEngine, aPlainKeyHoldingSomethingOtherThanTextFailsTheRead) {
    for (const Json &value : {Json(5), Json(true), Json::array(), Json::object()}) {
        EXPECT_THROW((void)ProbeStruct::fromSerializableMap(Json{{"numero", value}}), ValidationDomainError) << value.dump();
    }
    EXPECT_THROW((void)ProbeStruct::fromSerializableMap(Json::array()), ValidationDomainError);
    // Absent and null keys leave the field null.
    EXPECT_EQ(ProbeStruct::fromSerializableMap(Json{{"numero", nullptr}}).toMap().size(), 0u);
}

// The debug text leaves out null fields, writes nested records in the same style, and shows a
// secret as *** so that its key stays visible.
TEST(RecordEngine, secretsNeverReachTheDebugText) {
    const QString text = fullProbe().toString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("ProbeStruct({texto: Mesa 4 \"fundos\", numero: -3, real: 12.5")));
    EXPECT_TRUE(text.contains(QStringLiteral("filho: {displayValue: 10.0, value: 0.1, tipoDesconto: porcentagem}")));
    EXPECT_TRUE(text.contains(QStringLiteral("senha: ***")));
    EXPECT_FALSE(text.contains(QStringLiteral("1234")));
    EXPECT_EQ(ProbeStruct().toString(), QStringLiteral("ProbeStruct({})"));
}

TEST(RecordEngine, theSerializableMapMayOrderKeysOtherwise) {
    ReorderedStruct r;
    r.a = QStringLiteral("1");
    r.b = QStringLiteral("2");
    r.c = QStringLiteral("3");
    EXPECT_EQ(r.serialize(), QStringLiteral(R"({"a":"1","c":"3","b":"2"})"));
    EXPECT_EQ(plainKeys(r.toMap()), (std::vector<QString>{"a", "b", "c"}));
}

TEST(StructParam, singleModeReadsMapsTextAndJsonNull) {
    const DiscountStruct tenPercent = discount(0.1);
    EXPECT_EQ(deserializeStructParam<DiscountStruct>(tenPercent.toSerializableMap()), tenPercent);
    EXPECT_EQ(deserializeStructParam<DiscountStruct>(tenPercent.serialize()), tenPercent);
    // The text "null" reads as an empty record, while a JSON null that was already decoded gives
    // nothing.
    EXPECT_EQ(deserializeStructParam<DiscountStruct>(QStringLiteral("null")), DiscountStruct());
    EXPECT_FALSE(deserializeStructParam<DiscountStruct>(Json()).has_value());
}

TEST(StructParam, singleModeGivesNothingForTextThatIsNotAJsonObject) {
    // Covers valid JSON that is not an object, an object cut short, and text that is not JSON at
    // all.
    for (const char *text : {"[]", "12", "\"x\"", "{", "texto"}) {
        // A new capture for each text starts with an empty list, so a message from an earlier
        // round can't satisfy the check.
        test::LogCapture log;
        EXPECT_FALSE(deserializeStructParam<DiscountStruct>(QString::fromLatin1(text)).has_value()) << text;
        EXPECT_TRUE(log.contains(QStringLiteral("Error deserializing parameter: "))) << text;
    }
    // Text whose object the record refuses gives nothing as well; a decoded map that it refuses throws.
    EXPECT_FALSE(deserializeStructParam<DiscountStruct>(QStringLiteral(R"({"value": 1})")).has_value());
    EXPECT_THROW((void)deserializeStructParam<DiscountStruct>(Json{{"value", 1}}), ValidationDomainError);
}

TEST(StructParam, listModeReadsArraysAndTheirText) {
    const std::vector<DiscountStruct> list{discount(0.1), discount(0.2)};
    ProbeStruct probe;
    probe.fields().filhos = list;
    // Takes the list as the record itself writes it: a single JSON text holding an array of JSON
    // texts.
    const Json text = probe.toSerializableMap()["filhos"];
    EXPECT_EQ(deserializeStructListParam<DiscountStruct>(text), list);
    EXPECT_EQ(deserializeStructListParam<DiscountStruct>(Json::parse(text.get<std::string>())), list);
    EXPECT_EQ(deserializeStructListParam<DiscountStruct>(QStringLiteral("[]")), std::vector<DiscountStruct>{});
    for (const char *bad : {"{}", "nada", "3"}) {
        EXPECT_FALSE(deserializeStructListParam<DiscountStruct>(QString::fromLatin1(bad)).has_value()) << bad;
    }
    // One item that is not an object rejects the whole list, so a caller never receives a
    // shortened one.
    EXPECT_FALSE(deserializeStructListParam<DiscountStruct>(QStringLiteral(R"(["{}", "[]"])")).has_value());
}

} // namespace
} // namespace pdv
