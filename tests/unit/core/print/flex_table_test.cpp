/*
 * Checks how a row of columns becomes printed text, from plain layout to ESC/POS bytes. The first
 * tests cover BaseFlexTable: wrapping text by words, limiting the number of lines, turning a flex
 * into a width and joining these into physical lines. The later ones cover EscPosFlexTable, which
 * pads the cells and encodes each line, and read the bytes back through the decoder. Widths are
 * counted in characters, 48 on 80 mm paper and 32 on 58 mm, halved for double-width text.
 */
#include "core/print/domain/flex_table/base_flex_table.h"
#include "core/print/infra/escpos/escpos_builder.h"
#include "core/print/infra/escpos/escpos_flex_table.h"
#include "core/print/infra/escpos/escpos_text.h"
#include "support/escpos_decoder.h"

#include <gtest/gtest.h>

namespace pdv::flex_table_test {
namespace {

using test::decodeEscPos;

TEST(BaseFlexTable, wrapByWordsBreaksAtWhiteSpaceAndCutsLongWords) {
    struct Case {
        QString text;
        int width;
        QStringList lines;
    };
    // Lines fill up greedily: "DUPLO COM" takes 9 of 10 characters, and " BACON" would make it 15.
    // Text that is empty or all blanks still gives one empty line, so a column has at least one
    // line to print.
    const std::vector<Case> cases = {
        {QString(), 10, {QString()}},
        {QStringLiteral("X-BURGUER DUPLO COM BACON"),
         10,
         {QStringLiteral("X-BURGUER"), QStringLiteral("DUPLO COM"), QStringLiteral("BACON")}},
        {QStringLiteral("ABCDEFGHIJ"), 10, {QStringLiteral("ABCDEFGHIJ")}},   // exactly the width
        {QStringLiteral("AB CDEFGHIJKLMNOPQRSTUVWXYZ01234 CD"),
         10,
         {QStringLiteral("AB"), QStringLiteral("CDEFGHIJKL"), QStringLiteral("MNOPQRSTUV"), QStringLiteral("WXYZ01234"),
          QStringLiteral("CD")}},   // the word after the last piece starts its own line
        {QStringLiteral("A  B\t\nC"), 10, {QStringLiteral("A B C")}},
        {QStringLiteral("A  B"), 10, {QStringLiteral("A B")}},   // short enough, but still one space
        {QStringLiteral("A\u00A0B"), 10, {QStringLiteral("A B")}},   // a no-break space is white space too
        {QStringLiteral("  A"), 10, {QStringLiteral("A")}},   // the leading empty word writes nothing
        {QStringLiteral("A "), 10, {QStringLiteral("A ")}},   // the trailing one leaves a space
        {QStringLiteral("ABCDEFGHIJ "), 10, {QStringLiteral("ABCDEFGHIJ")}},   // no room for that space
        {QStringLiteral("   "), 10, {QString()}},
        {QStringLiteral("A B"), 1, {QStringLiteral("A"), QStringLiteral("B")}},
        // The complement indent counts as a letter: it never breaks a line.
        {QString(2, kIndentMarker) + QStringLiteral("COM QUEIJO"),
         6,
         {QString(2, kIndentMarker) + QStringLiteral("COM"), QStringLiteral("QUEIJO")}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BaseFlexTable::wrapByWords(c.text, c.width), c.lines) << c.text.toStdString() << " @" << c.width;
    }
}

// The mark takes its place inside the width: at width 10 the last kept line keeps 7 characters and
// adds "...". In a column narrower than 3 the mark sticks out, and padding leaves it whole.
TEST(BaseFlexTable, enforceMaxLinesMarksTheLastKeptLine) {
    struct Case {
        QStringList lines;
        int maxLines;
        int width;
        QStringList kept;
    };
    const QStringList three = {QStringLiteral("ABCDEFGHIJ"), QStringLiteral("KLMNOPQRST"),
                               QStringLiteral("UVWXYZ0123")};
    const std::vector<Case> cases = {
        {three, 3, 10, three},
        {three, 2, 10, {QStringLiteral("ABCDEFGHIJ"), QStringLiteral("KLMNOPQ...")}},
        {three, 1, 10, {QStringLiteral("ABCDEFG...")}},
        {three, 0, 10, {QStringLiteral("ABCDEFG...")}},   // below 1 counts as 1
        {three, -4, 10, {QStringLiteral("ABCDEFG...")}},
        {{QStringLiteral("AB"), QStringLiteral("CD")}, 1, 2, {QStringLiteral("...")}},   // wider than the column
        {{QStringLiteral("ABC"), QStringLiteral("D")}, 1, 3, {QStringLiteral("...")}},
        {{QStringLiteral("ABCDEFGH"), QStringLiteral("I")},
         1,
         4,
         {QStringLiteral("ABCD...")}},   // at most `width` kept
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BaseFlexTable::enforceMaxLines(c.lines, c.maxLines, c.width), c.kept)
            << c.lines.join(u'|').toStdString() << " max " << c.maxLines;
    }
}

// The width is characters * flex / 12 rounded down, and at least 1. On 58 mm paper a flex of 4
// gives 32 * 4 / 12 = 10 and a flex of 8 gives 21, so a row of 4 + 8 fills 31 of the 32
// characters.
TEST(BaseFlexTable, columnWidthsAreWholeTwelfthsOfTheLine) {
    const BaseFlexTable mm80(PaperWidth::mm80);
    const BaseFlexTable mm58(PaperWidth::mm58);
    const std::vector<std::tuple<int, int, int>> cases = {
        // flex, width at 48 characters, width at 32
        {1, 4, 2}, {3, 12, 8}, {4, 16, 10}, {6, 24, 16}, {8, 32, 21}, {9, 36, 24}, {12, 48, 32}, {0, 1, 1}, {-2, 1, 1},
    };
    for (const auto &[flex, at48, at32] : cases) {
        EXPECT_EQ(mm80.columnWidth(flex), at48) << flex;
        EXPECT_EQ(mm58.columnWidth(flex), at32) << flex;
    }
}

TEST(BaseFlexTable, physicalLinesFillShortColumnsWithEmptyText) {
    const BaseFlexTable table(PaperWidth::mm80);
    const PrintStyle bold{.bold = true};
    // The row is as tall as its tallest column. The middle text wraps at 32 characters: the first
    // five words take 29, and " BORDA" would make 35. Its limit of 3 lines isn't reached, so
    // nothing is marked as cut.
    const auto lines = table.buildPhysicalTable({
        FlexCol{QStringLiteral("2x"), 2, bold, 1},
        FlexCol{QStringLiteral("PIZZA GRANDE DE CALABRESA COM BORDA"), 8, {}, 3},
        FlexCol{QString(), 2, {}, 1},
    });
    // Asserted, because the lines are indexed right after.
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0], (PhysicalLine{{{QStringLiteral("2x"), 8, bold},
                                       {QStringLiteral("PIZZA GRANDE DE CALABRESA COM"), 32, {}},
                                       {QString(), 8, {}}}}));
    // The filler cells keep the width and style of their column, so later lines stay aligned with
    // the first.
    EXPECT_EQ(lines[1], (PhysicalLine{{{QString(), 8, bold}, {QStringLiteral("BORDA"), 32, {}}, {QString(), 8, {}}}}));
    EXPECT_TRUE(table.buildPhysicalTable({}).empty());
}

// Centring puts half the free space, rounded down, before the text: "AB" in 5 has 3 free, 1 before
// and 2 after. Text wider than its column comes back unchanged rather than cut.
TEST(EscPosFlexTable, padsEachColumnByItsAlignment) {
    struct Case {
        QString text;
        int width;
        PrintAlign align;
        QString padded;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("AB"), 6, PrintAlign::left, QStringLiteral("AB    ")},
        {QStringLiteral("AB"), 6, PrintAlign::right, QStringLiteral("    AB")},
        {QStringLiteral("AB"), 6, PrintAlign::center, QStringLiteral("  AB  ")},
        {QStringLiteral("AB"), 5, PrintAlign::center, QStringLiteral(" AB  ")},   // the odd space after
        {QString(), 4, PrintAlign::right, QStringLiteral("    ")},
        {QStringLiteral("..."), 2, PrintAlign::right, QStringLiteral("...")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(EscPosFlexTable::pad(c.text, c.width, c.align), c.padded) << c.text.toStdString();
    }
}

/// The text lines that a row prints, as the decoder reads them.
QString printedRow(const std::vector<FlexCol> &columns, PaperWidth paper = PaperWidth::mm80) {
    // The table is built on the builder, so the paper width given here decides the widths of the
    // columns.
    EscPosBuilder builder(paper);
    EscPosFlexTable table(builder);
    return decodeEscPos(table.addRow(columns));
}

TEST(EscPosFlexTable, printsOneLineOfTheFullWidthPerPhysicalLine) {
    const PrintStyle right{.align = PrintAlign::right};
    const QString total =
        printedRow({FlexCol{QStringLiteral("TOTAL: "), 4, {}, 1}, FlexCol{QStringLiteral("R$ 12,50"), 8, right, 1}});
    // The columns are 16 and 32 wide. "TOTAL: " has 7 characters, its trailing space included, so
    // 9 blanks follow; the price has 8, so 24 come before it: 7 + 9 + 24 + 8 = 48.
    const QString line = QStringLiteral("TOTAL: ") + QString(9, u' ') + QString(24, u' ') + QStringLiteral("R$ 12,50");
    EXPECT_EQ(line.size(), 48);
    EXPECT_EQ(total, QStringLiteral("[L] ") + line + u'\n');

    // A long word at two lines; an empty column still takes its width.
    const QString word = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
    EXPECT_EQ(
        printedRow({FlexCol{word, 3, {}, 2}, FlexCol{QString(), 3, {}, 1}, FlexCol{QStringLiteral("X"), 6, right, 1}}),
        QStringLiteral("[L] ABCDEFGHIJKL") + QString(12, u' ') + QString(23, u' ') + QStringLiteral("X\n") +
            QStringLiteral("[L] MNOPQRSTU...") + QString(12 + 24, u' ') + u'\n');

    // On 58 mm paper the line is 32 characters.
    EXPECT_EQ(printedRow({FlexCol{QStringLiteral("A"), 12, {.align = PrintAlign::center}, 1}}, PaperWidth::mm58),
              QStringLiteral("[L] ") + QString(15, u' ') + QStringLiteral("A") + QString(16, u' ') + u'\n');

    // A row without columns prints nothing, not even a line feed.
    EXPECT_EQ(printedRow({}), QString());
}

// A printed line has one style, the first column's, so the second column's bold and size have no
// effect. The line itself goes out left aligned because padding has already placed each text; a
// printer alignment on top of it would move the whole row.
TEST(EscPosFlexTable, takesTheLineStyleFromTheFirstColumnLeftAligned) {
    const PrintStyle first{.bold = true, .reverse = true, .align = PrintAlign::center, .height = 2, .width = 2};
    const PrintStyle second{.bold = false, .align = PrintAlign::right};
    // At double width the paper holds 24 characters: two columns of 12.
    EXPECT_EQ(printedRow({FlexCol{QStringLiteral("SENHA"), 6, first, 1}, FlexCol{QStringLiteral("123"), 6, second, 1}}),
              QStringLiteral("[L B R 2x2] ") + QString(3, u' ') + QStringLiteral("SENHA") + QString(4 + 9, u' ') +
                  QStringLiteral("123\n"));
    const PrintStyle plain{};
    // With the plain column first the line is back to 48 characters, two columns of 24. The second
    // column loses its bold, reverse and double size but keeps its centring: 11 blanks, the
    // letter, 12 blanks.
    EXPECT_EQ(printedRow({FlexCol{QStringLiteral("A"), 6, plain, 1}, FlexCol{QStringLiteral("B"), 6, first, 1}}),
              QStringLiteral("[L] A") + QString(23 + 11, u' ') + QStringLiteral("B") + QString(12, u' ') + u'\n');
}

TEST(EscPosFlexTable, aDoubleWidthRowWrapsWithinHalfTheCharactersSoNoLineOutgrowsThePaper) {
    const PrintStyle duplo{.bold = true, .height = 2, .width = 2};
    // The 24 characters split into 24 * 7 / 12 = 14 and 24 * 5 / 12 = 10. "TOTAL A PAGAR" takes
    // 13, so "COM TAXAS:" moves to the second line. The price has the default width, yet it is
    // laid out in the halved space since the first column sets the size.
    const QString printed = printedRow({FlexCol{QStringLiteral("TOTAL A PAGAR COM TAXAS:"), 7, duplo, 2},
                                        FlexCol{QStringLiteral("1.234,56"), 5, {.align = PrintAlign::right}, 1}});
    EXPECT_EQ(printed, QStringLiteral("[L B 2x2] TOTAL A PAGAR   1.234,56\n[L B 2x2] COM TAXAS:") + QString(14, u' ') + u'\n');
    // Each of the 24 characters takes two columns at double width, so every line must measure
    // exactly 48.
    for (const QString &line : printed.split(u'\n', Qt::SkipEmptyParts)) EXPECT_EQ(test::printedColumns(line), 48);
}

TEST(EscPosFlexTable, laysOutTheTextAsItPrintsSoReplacedCharactersKeepTheColumns) {
    // The pizza (two UTF-16 units) and the decomposed "ã" (two characters) each print as one character.
    const QString printed = printedRow({FlexCol{QStringLiteral("🍕 Ma\u0303e"), 6, {}, 1},
                                        FlexCol{QStringLiteral("9"), 6, {.align = PrintAlign::right}, 1}});
    // The first text holds 7 UTF-16 units but prints as 5 characters, so 24 - 5 = 19 blanks follow
    // it. Padding by the raw length would leave only 17 and pull the "9" two places to the left.
    EXPECT_EQ(printed, QStringLiteral("[L] ? Mãe") + QString(24 - 5 + 23, u' ') + QStringLiteral("9\n"));
}

}   // namespace
}   // namespace pdv::flex_table_test
