#include "backend/schema/util/param_serialization.h"
#include "backend/schema/util/route_values.h"

#include "../schema_test_support.h"

#include <QSet>
#include <gtest/gtest.h>

#include <memory>

namespace pdv {
namespace {

TEST(ParamType, textFormIsTheTypeAndTheKindsName) {
    EXPECT_EQ(enumToString(ParamType::Int), QStringLiteral("ParamType.int"));
    EXPECT_EQ(enumToString(ParamType::String), QStringLiteral("ParamType.String"));
    EXPECT_EQ(enumToString(ParamType::FFUploadedFile), QStringLiteral("ParamType.FFUploadedFile"));
    EXPECT_EQ(enumToString(ParamType::Enum), QStringLiteral("ParamType.Enum"));
    EXPECT_EQ(enumInfoOf<ParamType>().count, 13);
    EXPECT_EQ(int(ParamType::LatLng), 6);
}

TEST(DateTimeRangeParam, isTwoMillisecondCountsReadBackAsLocalTimes) {
    const qint64 start = 1'704'067'200'000;
    const auto range = deserializeParam<DateTimeRange>(QStringLiteral("1704067200000|1704070800000"));
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(range->start.msecsTo(range->end), 3'600'000);
    EXPECT_EQ(range->start.toMSecsSinceEpoch(), start);
    EXPECT_EQ(range->start.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(serializeParam(*range), QStringLiteral("1704067200000|1704070800000"));
    // Sub-millisecond precision does not exist in QDateTime; a time before 1970 keeps its sign.
    EXPECT_EQ(serializeParam(DateTimeRange{QDateTime::fromMSecsSinceEpoch(-1), QDateTime::fromMSecsSinceEpoch(0)}),
              QStringLiteral("-1|0"));
}

TEST(DateTimeRangeParam, wrongPartCountIsSilentAndABadPartIsPrinted) {
    const struct {
        const char *text;
        bool printed;
    } cases[] = {
        {"1704067200000", false},
        {"1|2|3", false},
        {"", false},
        {"1704067200000|amanhã", true},
        {"1.5|2", true},
        {"0|99999999999999999", true},   // beyond the span of date-times
    };
    for (const auto &c : cases) {
        test::LogCapture log;
        EXPECT_FALSE(deserializeParam<DateTimeRange>(QString::fromUtf8(c.text)).has_value()) << c.text;
        EXPECT_EQ(log.contains(QStringLiteral("Error deserializing parameter: DateTimeRange: ")), c.printed) << c.text;
        EXPECT_FALSE(log.contains(QStringLiteral("amanhã")));
    }
    test::LogCapture log;
    EXPECT_FALSE(serializeParam(DateTimeRange{QDateTime(), QDateTime::currentDateTime()}).has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("Error serializing parameter: DateTimeRange: ")));
}

TEST(LatLngParam, readsTwoTrimmedNumbers) {
    const struct {
        const char *text;
        std::optional<LatLng> value;
        bool printed;
    } cases[] = {
        {"-23.5,-46.6", LatLng{-23.5, -46.6}, false},
        {"-23.5, -46.6", LatLng{-23.5, -46.6}, false},
        {" 1 ,2 ", LatLng{1, 2}, false},
        {"1e2,0", LatLng{100, 0}, false},
        {"-23.5", std::nullopt, false},
        {"1,2,3", std::nullopt, false},
        {"norte,-46.6", std::nullopt, true},
        {"1,", std::nullopt, true},
    };
    for (const auto &c : cases) {
        test::LogCapture log;
        EXPECT_EQ(deserializeParam<LatLng>(QString::fromLatin1(c.text)), c.value) << c.text;
        EXPECT_EQ(log.contains(QStringLiteral("Error deserializing parameter: LatLng: ")), c.printed) << c.text;
        EXPECT_FALSE(log.contains(QStringLiteral("norte")));
    }
    EXPECT_EQ(serializeParam(LatLng{0, 0}), QStringLiteral("0.0,0.0"));
    EXPECT_EQ(serializeParam(LatLng{-23.5, -46.6}), QStringLiteral("-23.5,-46.6"));
    EXPECT_EQ((LatLng{1, 2}).toString(), QStringLiteral("LatLng(lat: 1.0, lng: 2.0)"));
    EXPECT_EQ(qHash(LatLng{1, 2}), qHash(LatLng{1, 2}));
}

TEST(PlaceParam, writesItsKeysInOrderAndReadsMissingOnesAsEmpty) {
    const FFPlace place{LatLng{-23.5, -46.6}, QStringLiteral("Loja"), QStringLiteral("Rua A, 10"),
                        QStringLiteral("São Paulo"), QStringLiteral("SP"), QStringLiteral("Brasil"),
                        QStringLiteral("01000-000")};
    const auto text = serializeParam(place);
    EXPECT_EQ(text, QStringLiteral(R"({"latLng":"-23.5,-46.6","name":"Loja","address":"Rua A, 10",)"
                                   R"("city":"São Paulo","state":"SP","country":"Brasil","zipCode":"01000-000"})"));
    EXPECT_EQ(deserializeParam<FFPlace>(text), place);

    const auto sparse = deserializeParam<FFPlace>(QStringLiteral(R"({"name":"Loja"})"));
    ASSERT_TRUE(sparse.has_value());
    EXPECT_EQ(sparse->latLng, (LatLng{0, 0}));
    EXPECT_EQ(sparse->name, QStringLiteral("Loja"));
    EXPECT_TRUE(sparse->city.isEmpty());

    for (const char *bad : {R"({"latLng":"-23.5"})", R"({"name":7})", "[1]", "{nada"}) {
        test::LogCapture log;
        EXPECT_FALSE(deserializeParam<FFPlace>(QString::fromLatin1(bad)).has_value()) << bad;
        EXPECT_TRUE(log.contains(QStringLiteral("Error deserializing parameter: FFPlace: "))) << bad;
        EXPECT_FALSE(log.contains(QStringLiteral("nada")));
    }
}

TEST(PlaceParam, displayTextHasOneFieldALine) {
    const FFPlace place{LatLng{1, 2}, QStringLiteral("N"), {}, {}, {}, {}, QStringLiteral("Z")};
    EXPECT_EQ(place.toString(), QStringLiteral("FFPlace(\n"
                                               "        latLng: LatLng(lat: 1.0, lng: 2.0),\n"
                                               "        name: N,\n"
                                               "        address: ,\n"
                                               "        city: ,\n"
                                               "        state: ,\n"
                                               "        country: ,\n"
                                               "        zipCode: Z,\n"
                                               "      )"));
    FFPlace other = place;
    other.name = QStringLiteral("Outro");
    EXPECT_NE(place, other);
    EXPECT_EQ(qHash(place), qHash(other));   // the hash is the coordinate's
}

TEST(UploadedFileParam, roundTripsAndComparesItsBufferByIdentity) {
    const auto buffer = std::make_shared<const QByteArray>(QByteArray("\x01\xff\x10", 3));
    const FFUploadedFile file{QStringLiteral("foto.png"), buffer, 10.0, std::nullopt, QStringLiteral("LKO2")};
    const auto text = serializeParam(file);
    EXPECT_EQ(text, QStringLiteral(R"({"name":"foto.png","bytes":[1,255,16],"height":10.0,"width":null,"blurHash":"LKO2"})"));

    const auto back = deserializeParam<FFUploadedFile>(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back->bytes, *buffer);
    EXPECT_EQ(back->height, 10.0);
    EXPECT_FALSE(back->width.has_value());
    // Same fields, same bytes, another buffer: not equal.
    EXPECT_NE(*back, file);
    FFUploadedFile sameBuffer = *back;
    sameBuffer.bytes = buffer;
    EXPECT_EQ(sameBuffer, file);
    EXPECT_EQ(qHash(sameBuffer), qHash(file));

    EXPECT_EQ(file.toString(),
              QStringLiteral("FFUploadedFile(name: foto.png, bytes: 3, height: 10.0, width: null, blurHash: LKO2,)"));
}

TEST(UploadedFileParam, missingKeysGiveEmptyValuesAndWrongTypesFail) {
    const auto empty = deserializeParam<FFUploadedFile>(QStringLiteral("{}"));
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->name, QString());
    ASSERT_TRUE(empty->bytes);
    EXPECT_TRUE(empty->bytes->isEmpty());

    for (const char *bad : {R"({"height":10})", R"({"bytes":"abc"})", R"({"name":1})", R"({"blurHash":[]})", "null"}) {
        test::LogCapture log;
        EXPECT_FALSE(deserializeParam<FFUploadedFile>(QString::fromLatin1(bad)).has_value()) << bad;
        EXPECT_TRUE(log.contains(QStringLiteral("Error deserializing parameter: FFUploadedFile: "))) << bad;
    }
}

TEST(ParamList, dropsElementsWithoutAText) {
    const std::vector<DateTimeRange> ranges{
        {QDateTime::fromMSecsSinceEpoch(0), QDateTime::fromMSecsSinceEpoch(1)},
        {QDateTime(), QDateTime::fromMSecsSinceEpoch(1)},
        {QDateTime::fromMSecsSinceEpoch(2), QDateTime::fromMSecsSinceEpoch(3)},
    };
    test::LogCapture log;
    EXPECT_EQ(serializeParamList(ranges), QStringLiteral(R"(["0|1","2|3"])"));
    EXPECT_EQ(serializeParamList(std::vector<LatLng>{{1, 2}}), QStringLiteral(R"(["1.0,2.0"])"));
}

TEST(ColorParam, eightDigitHexIsReadWithAlphaLast) {
    EXPECT_EQ(deserializeParam<ArgbColor>(QStringLiteral("#00336680")), ArgbColor{0x80003366u});
    EXPECT_EQ(serializeParam(ArgbColor{0x80003366u}), QStringLiteral("#00336680"));
}

} // namespace
} // namespace pdv
