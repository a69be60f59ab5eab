#include "app_kit/theme/app_theme.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/mdi_font.h"

#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <optional>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator statistics; GCC ships no header that declares them.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pdv {
namespace {

// Bytes the allocator has handed out and not yet taken back; nothing where it can't tell.
std::optional<qint64> heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return qint64(__sanitizer_get_current_allocated_bytes());
#elif defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#else
    return std::nullopt;
#endif
}

TEST(BundledFonts, everyFileLoadsUnderTheFamiliesTheStylesName) {
    const QStringList families = loadBundledFonts();
    for (const char *family : {"Nunito", "Exo", "Exo 2", "Material Design Icons"}) {
        EXPECT_TRUE(families.contains(QString::fromLatin1(family))) << family;
    }
    EXPECT_TRUE(families.contains(AppTheme::generalSansFamily()));
    EXPECT_TRUE(families.contains(MdiFont::family()));
    for (const QString &path : bundledFontFiles()) {
        EXPECT_GE(QFontDatabase::addApplicationFont(path), 0) << path.toStdString();
    }
}

// The terminal rests on a screen for hours: the fonts are registered where they lie in the program, not
// copied into the heap.
TEST(BundledFonts, registeringThemKeepsNoCopyOfTheFiles) {
    qint64 filesSize = 0;
    for (const QString &path : bundledFontFiles()) filesSize += QFile(path).size();
    ASSERT_GT(filesSize, 1024 * 1024);
    const std::optional<qint64> before = heapInUse();
    if (!before) GTEST_SKIP() << "o alocador não informa o que está em uso";
    const QStringList families = loadBundledFonts();
    const qint64 grown = *heapInUse() - *before;
    EXPECT_TRUE(families.contains(MdiFont::family()));
    EXPECT_LT(grown, filesSize / 4) << "cresceu " << grown << " bytes para " << filesSize << " bytes de fontes";
}

TEST(BundledFonts, eachStyledWeightResolvesToItsOwnFace) {
    loadBundledFonts();
    for (const char *family : {"Nunito", "Exo", "Exo 2"}) {
        for (const int weight : {400, 500, 600, 700}) {
            QFont font(QString::fromLatin1(family));
            font.setWeight(QFont::Weight(weight));
            const QFontInfo info(font);
            EXPECT_EQ(info.family(), QString::fromLatin1(family));
            EXPECT_EQ(info.weight(), weight) << family;
        }
    }
}

TEST(MdiFont, glyphsByName) {
    EXPECT_EQ(mdiCodepoint("menu-down"), char32_t(0xF035D));
    EXPECT_EQ(mdiCodepoint("check"), char32_t(0xF012C));
    EXPECT_FALSE(mdiCodepoint("menu").has_value());
    EXPECT_EQ(MdiFont::glyph(QStringLiteral("checkbox-blank-outline")).toUcs4(), QList<uint>{0xF0131});
    EXPECT_TRUE(MdiFont::glyph(QStringLiteral("sem-icone")).isEmpty());
}

// An icon missing from the table shows as an empty button: every name a screen asks for by its text, in
// a glyph call or as a component's iconName, is in it.
TEST(MdiFont, everyIconTheScreensNameIsInTheTable) {
    const QRegularExpression chamada(QStringLiteral(R"re(MdiFont\.glyph\(([^)]*)\))re"));
    const QRegularExpression iconName(QStringLiteral(R"re(iconName\s*:\s*("[a-z0-9-]+"))re"));
    // A name is the whole argument or a branch of a choice; a text it is compared with is not.
    const QRegularExpression nome(QStringLiteral(R"re((?:^|[?:])\s*"([a-z0-9-]+)")re"));
    int telas = 0;
    QStringList faltando;
    QDirIterator it(QStringLiteral(":/Pdv"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString qml = QString::fromUtf8(file.readAll());
        ++telas;
        for (const QRegularExpression *uso : {&chamada, &iconName}) {
            for (auto m = uso->globalMatch(qml); m.hasNext();) {
                for (auto n = nome.globalMatch(m.next().captured(1).trimmed()); n.hasNext();) {
                    const QByteArray icone = n.next().captured(1).toUtf8();
                    if (!mdiCodepoint(std::string_view(icone.constData(), size_t(icone.size())))) {
                        faltando << path + QStringLiteral(": ") + QString::fromUtf8(icone);
                    }
                }
            }
        }
    }
    EXPECT_GT(telas, 50) << "as telas não estão nos recursos";
    EXPECT_TRUE(faltando.isEmpty()) << faltando.join(u'\n').toStdString();
}

} // namespace
} // namespace pdv
