#include "app_kit/theme/app_theme.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/mdi_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

namespace pdv {
namespace {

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

} // namespace
} // namespace pdv
