#include "shared/errors/errors.h"
#include "shared/helpers/convert_hex_to_color.h"
#include "shared/helpers/generate_uppercase_code.h"
#include "shared/helpers/icon_map.h"
#include "shared/helpers/is_local_ip.h"
#include "shared/helpers/remove_diacritics.h"
#include "shared/helpers/requires_internet_guard.h"

#include <QSet>
#include <gtest/gtest.h>

namespace pdv {
namespace {

TEST(IsLocalIp, privateAndLinkLocalNetworksOnly) {
    struct Case {
        const char *text;
        bool local;
    };
    const Case cases[] = {
        {"192.168.0.10", true},     {"10.1.2.3", true},          {"10.0.0.0", true},
        {"172.16.0.1", true},       {"172.31.255.255", true},    {"169.254.1.1", true},
        {"172.15.0.1", false},      {"172.32.0.1", false},       {"192.169.0.1", false},
        {"169.253.1.1", false},     {"8.8.8.8", false},          {"127.0.0.1", false},
        {"0.0.0.0", false},         {"impressora.local", false}, {"localhost", false},
        {"", false},                {" 192.168.0.10", false},    {"192.168.0.10 ", false},
        {"192.168.0", false},       {"192.168.0.10.1", false},   {"192.168.0.256", false},
        {"192.168.00.10", false},   {"010.1.2.3", false},        {"10", false},
        {"0x0a.1.2.3", false},      {"192.168.0.10:9100", false}, {"\u0661\u0660.1.2.3", false},
        {"fe80::1", true},          {"FE80::1", true},           {"fe80::1:2:3:4", true},
        {"FD00::1", true},          {"fc00::abcd", true},        {"2001:db8::1", false},
        {"::1", false},             {"::", false},               {"::ffff:192.168.0.1", false},
        {"fe80::1%eth0", false},    {"[fe80::1]", false},        {"fd00::1::2", false},
        {"fdgg::1", false},         {"fe80:", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isLocalIp(QString::fromUtf8(c.text)), c.local);
    }
}

TEST(GenerateUppercaseCode, givesLettersAToZOfTheAskedLength) {
    // Zero is a valid length and gives an empty code; below, a negative one does the same, and
    // leaving the length out gives eight letters.
    for (int length : {0, 1, 6, 8, 64}) {
        const QString code = generateUppercaseCode(length);
        EXPECT_EQ(code.size(), length);
        for (QChar c : code) EXPECT_TRUE(c >= u'A' && c <= u'Z') << code.toStdString();
    }
    EXPECT_EQ(generateUppercaseCode().size(), 8);
    EXPECT_TRUE(generateUppercaseCode(-3).isEmpty());
    // 26^16 codes: two equal draws mean the source is not random at all.
    EXPECT_NE(generateUppercaseCode(16), generateUppercaseCode(16));
}

TEST(GenerateUppercaseCode, drawsEveryLetter) {
    QSet<QChar> seen;
    // Up to 200 codes of 32 letters make 6400 draws, so the chance of missing a letter from an
    // even source is negligible. The loop stops as soon as all 26 have been seen.
    for (int i = 0; i < 200 && seen.size() < 26; ++i)
        for (QChar c : generateUppercaseCode(32)) seen.insert(c);
    EXPECT_EQ(seen.size(), 26);
}

// Every # is dropped, wherever it stands, before the digits are counted. Six digits such as 1e88e5
// then get FF in front, while "#1E88E" has five and is read as 0x0001E88E, with an alpha of zero.
TEST(ConvertHexToColor, readsArgbFromHexText) {
    struct Case {
        const char *text;
        quint32 argb;
    };
    const Case cases[] = {
        {"#1E88E5", 0xFF1E88E5u}, {"1e88e5", 0xFF1E88E5u}, {"801E88E5", 0x801E88E5u},
        {"#80#1E88E5", 0x801E88E5u}, {"00000000", 0x00000000u},
        // Only six digits gain an opaque alpha; other lengths are read as they are.
        {"FFF", 0x00000FFFu}, {"#1E88E", 0x0001E88Eu},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(convertHexToColor(QString::fromUtf8(c.text)), c.argb);
    }
    // A text left empty once # is removed is refused, as are signs, blanks and a 0x prefix, which
    // a lenient number parser might accept. The last input has 17 hex digits and would need more
    // than 64 bits.
    for (const char *bad : {"ZZZZZZ", "", "#", "1E 88E5", "-1E88E5", "0x1E88E5", "12345678901234567"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW((void)convertHexToColor(QString::fromUtf8(bad)), ValueNotSupported);
    }
}

TEST(IconMap, holdsTheNamesInOrderWithTheirGlyphs) {
    const auto icons = iconMap();
    // An ASSERT, because front(), back() and the index below need entries to exist. Adding or
    // removing an icon means changing this count and the one for distinct names.
    ASSERT_EQ(icons.size(), 119u);
    EXPECT_EQ(icons.front().name, u"food");
    EXPECT_EQ(icons[1].glyph, u"food-drumstick");
    EXPECT_EQ(icons.back().name, u"shoppingMusic");
    QSet<QString> names;
    for (const IconMapEntry &entry : icons) {
        names.insert(entry.name.toString());
        // The glyph is the name in kebab case.
        QString kebab;
        // An upper-case letter becomes a hyphen and its lower-case form, so glassMugVariantOff
        // turns into glass-mug-variant-off. A glyph that departs from this pattern fails the test.
        for (QChar c : entry.name) kebab += c.isUpper() ? QStringLiteral("-") + c.toLower() : QString(c);
        EXPECT_EQ(entry.glyph, kebab);
    }
    // The set is as large as the table, so no name occurs twice.
    EXPECT_EQ(names.size(), 119);
    EXPECT_EQ(iconGlyphName(u"glassMugVariantOff"), QStringLiteral("glass-mug-variant-off"));
    EXPECT_EQ(iconGlyphName(u"helpCircle"), std::nullopt);
    // Lookup is case-sensitive: food exists, Food does not.
    EXPECT_EQ(iconGlyphName(u"Food"), std::nullopt);
}

// The connectivity service's raw flag, as the guard sees it.
struct StubInternetStatus final : InternetStatus {
    // Public and changeable, so one object serves both the online and the offline check.
    bool online = true;
    bool isOnline() const override { return online; }
};

// The two refusals have different types: being offline is a ConnectionError, while a null service
// is a StateError. Code that handles lost connections can therefore tell the two apart.
TEST(RequiresInternetGuard, passesOnlineAndRefusesOfflineOrUnpublished) {
    StubInternetStatus status;
    EXPECT_NO_THROW(requiresInternetGuard(&status));
    status.online = false;
    try {
        requiresInternetGuard(&status);
        ADD_FAILURE() << "passed offline";
    } catch (const ConnectionError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Verifique sua conexão com a internet"));
    }
    try {
        requiresInternetGuard(nullptr);
        ADD_FAILURE() << "passed without a service";
    } catch (const StateError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("ConnectivityService is not initialized"));
    }
}

// Accents go whether they are part of the letter or follow it as a combining mark. The signs º and
// ª have only a compatibility decomposition, which would turn them into plain o and a; keeping
// them means that canonical decomposition alone may be used. Letters such as ø and Æ have none and
// stay. The long Latin-1 row guards the letters one by one, and an empty text stays empty.
TEST(RemoveDiacritics, dropsTheAccentsOfComposedAndDecomposedText) {
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("Ação à São João"), QStringLiteral("Acao a Sao Joao")},
        {QStringLiteral("AÇAÍ, PÊSSEGO, MAÇÃ"), QStringLiteral("ACAI, PESSEGO, MACA")},
        {QStringLiteral("ac\u0327a\u0303o"), QStringLiteral("acao")},   // already decomposed
        {QStringLiteral("ß ø 1º 2ª"), QStringLiteral("ß ø 1º 2ª")},       // no decomposition: kept
        {QStringLiteral("ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜÝàáâãäåçèéêëìíîïñòóôõöùúûüýÿ"),
         QStringLiteral("AAAAAACEEEEIIIINOOOOOUUUUYaaaaaaceeeeiiiinooooouuuuyy")},
        {QStringLiteral("ÆÐ×ØÞæð÷øþ¡¿«»°·´¨"), QStringLiteral("ÆÐ×ØÞæð÷øþ¡¿«»°·´¨")},
        // Beyond Latin-1 the whole text takes the long way, its Latin-1 part included.
        {QStringLiteral("Crème brûlée ✓ Ŝ"), QStringLiteral("Creme brulee ✓ S")},
        {QStringLiteral("Pão e\u0301"), QStringLiteral("Pao e")},
        {QString(), QString()},
    };
    for (const auto &[text, expected] : cases) EXPECT_EQ(removeDiacritics(text), expected) << text.toStdString();
}

} // namespace
} // namespace pdv
