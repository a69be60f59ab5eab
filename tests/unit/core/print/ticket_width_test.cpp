#include "support/escpos_decoder.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

namespace pdv {
namespace {

constexpr int kPaperColumns = 48;

// Every ticket kind the terminal prints, by the name its golden files start with.
const QStringList kTicketKinds{QStringLiteral("order_ticket"), QStringLiteral("ficha"), QStringLiteral("checkout"),
                               QStringLiteral("fechamento"), QStringLiteral("nfce")};

TEST(PrintedLineWidth, countsADoubleWidthCharacterTwiceAndAMidLineChangeFromThere) {
    struct Case {
        const char *line;
        std::optional<int> columns;
    };
    const Case cases[] = {
        {"[L B] TOTAL:                                     71,05", 48},
        {"[L B 2x2] TOTAL A PAGAR:     89,88", 48},
        {"[C B R 2x1] SENHA", 10},
        {"[L] ab{L B 2x2}cd{L}e", 7},
        {"[L]             \u2423\u2423+ 2 Bacon", 23},
        {"UNTERMINATED [L 2x1] abc", 6},
        {"RESET", std::nullopt},
        {"RASTER 576x39 (branding)", std::nullopt},
    };
    for (const Case &c : cases) EXPECT_EQ(test::printedColumns(QString::fromUtf8(c.line)), c.columns) << c.line;
}

// The golden files are what each ticket's own test prints, byte for byte: a line wider than the paper is
// one the printer breaks in two.
TEST(PrintedLineWidth, everyLineOfEveryTicketKindFitsThePaperAndNoAmountIsMinusZero) {
    const QDir dir(QStringLiteral(PDV_TEST_DATA_DIR "/print"));
    QMap<QString, int> goldensOfKind;
    for (const QString &name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        for (const QString &kind : kTicketKinds) {
            if (name.startsWith(kind)) ++goldensOfKind[kind];
        }
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const std::optional<int> columns = test::printedColumns(lines.at(i));
            if (!columns) continue;
            EXPECT_LE(*columns, kPaperColumns) << name.toStdString() << ":" << i + 1 << ": " << lines.at(i).toStdString();
            // An amount of nothing has no sign.
            EXPECT_FALSE(lines.at(i).contains(QStringLiteral("-0,00"))) << name.toStdString() << ":" << i + 1;
        }
    }
    for (const QString &kind : kTicketKinds) EXPECT_GT(goldensOfKind.value(kind), 0) << kind.toStdString();
}

} // namespace
} // namespace pdv
