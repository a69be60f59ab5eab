/*
 * Pins the exact bytes the ESC/POS builder and its CP850 encoder produce, with the expected bytes
 * written as hex text. The builder remembers the style it last sent and emits only the
 * differences, so the bytes of a call depend on the calls before it, and a reset puts that memory
 * back to the default style. Size limits of QR codes and raster images are checked at their edges.
 * The decoder tests turn printer bytes back into readable text, first for a whole ticket compared
 * with a golden file, then for sequences outside the builder's habits.
 */
#include "core/print/infra/escpos/escpos_builder.h"
#include "core/print/infra/escpos/escpos_flex_table.h"
#include "core/print/infra/escpos/escpos_text.h"
#include "shared/errors/errors.h"
#include "support/escpos_decoder.h"
#include "support/golden.h"

#include <QImage>
#include <gtest/gtest.h>

namespace pdv::escpos_builder_test {
namespace {

using test::decodeEscPos;

/// Bytes from hex text; spaces are only for the eye.
QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text)); }

// Both sides of a comparison go through this, so a failure shows readable byte pairs instead of
// raw control characters.
std::string hexText(const QByteArray &bytes) { return bytes.toHex(' ').toUpper().toStdString(); }

TEST(EncodeCp850, writesPortugueseInCodePage850AndEverythingElseAsAQuestionMark) {
    struct Case {
        QString text;
        const char *bytes;
    };
    // A plain array without a terminator, which is why the case below passes the length 3
    // explicitly.
    const QChar kC1[] = {QChar(0x7F), QChar(0x85), QChar(0x9B)};   // DEL and two C1 controls
    const std::vector<Case> cases = {
        {QStringLiteral("ação"), "61 87 C6 6F"},
        {QStringLiteral("ac\u0327a\u0303o"), "61 87 C6 6F"},   // decomposed, as some keyboards send it
        {QStringLiteral("ÁÉÍÓÚÂÊÔÃÕÇÀÜ"), "B5 90 D6 E0 E9 B6 D2 E2 C7 E5 80 B7 9A"},
        {QStringLiteral("áéíóúâêôãõçàü"), "A0 82 A1 A2 A3 83 88 93 C6 E4 87 85 81"},
        {QStringLiteral("«ºª°"), "AE A7 A6 F8"},
        {QStringLiteral("×÷¤¦¬ßø"), "9E F6 CF DD AA E1 9B"},
        {QStringLiteral("ção ‗ ı"), "87 C6 6F 20 F2 20 D5"},   // beyond Latin-1, still in the page
        {QStringLiteral("R$ 1.234,50"), "52 24 20 31 2E 32 33 34 2C 35 30"},
        {QStringLiteral("’´»\u00A0•"), "27 27 22 20 2E"},
        {QStringLiteral("€"), "3F"},
        {QStringLiteral("🍕"), "3F"},   // one character, one "?"
        {QStringLiteral("\u201CAçaí\u201D ✓ 🍕"), "3F 41 87 61 A1 3F 20 3F 20 3F"},
        // No text may carry a printer command: every control character prints as "?".
        {QStringLiteral("\x1B@\x1D"
                        "V0"),
         "3F 40 3F 56 30"},
        {QStringLiteral("a\tb\nc\rd"), "61 3F 62 3F 63 3F 64"},
        {QString(kC1, 3), "3F 3F 3F"},
        {QString(QChar(0xD83C)), "3F"},   // a lone surrogate
        {QStringLiteral("ÿ") + kIndentMarker + kIndentMarker, "98 FF FF"},
        {QString(), ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(hexText(encodeCp850(c.text)), hexText(hex(c.bytes))) << c.text.toStdString();
    }
    // The same replacements, but the result stays text: accented letters the page holds are kept,
    // while the curly quotes, the tick and the emoji each become one "?".
    EXPECT_EQ(toPrintableText(QStringLiteral("\u201CAçaí\u201D ✓ 🍕")), QStringLiteral("?Açaí? ? ?"));
}

// All steps share one builder and run from top to bottom. Moving, adding or removing a step
// changes the style the next one starts from, and with it the bytes expected there.
TEST(EscPosBuilder, emitsTheBytesOfEachOperationSendingOnlyTheStyleChanges) {
    EscPosBuilder builder(PaperWidth::mm80);
    const PrintStyle big{.bold = true, .reverse = true, .align = PrintAlign::center, .height = 2, .width = 2};
    // Ten pixels take two bytes per row, leftmost pixel in the highest bit. In row 0 pixels 0, 3
    // and 9 print, giving 90 40. In row 1 the black pixel of alpha 200 and the red one print while
    // alpha 50 stays paper, giving A0 00.
    QImage image(10, 2, QImage::Format_ARGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgba(0, 0, 0, 255));
    image.setPixel(1, 0, qRgba(0, 0, 0, 0));   // transparent black: paper
    image.setPixel(2, 0, qRgb(128, 128, 128));   // just light enough to stay white
    image.setPixel(3, 0, qRgb(127, 127, 127));   // just dark enough to print
    image.setPixel(9, 0, qRgb(0, 0, 0));
    image.setPixel(0, 1, qRgba(0, 0, 0, 200));
    image.setPixel(1, 1, qRgba(0, 0, 0, 50));
    image.setPixel(2, 1, qRgb(255, 0, 0));

    struct Step {
        const char *what;
        // Deferred, so the builder's state moves on only when the loop reaches the step.
        std::function<QByteArray()> run;
        const char *bytes;
    };
    // The size byte after 1D 21 holds width minus 1 in its high half and height minus 1 in its low
    // half: 2 by 2 is 11, and height 4 with width 3 is 23. The QR step leaves the alignment
    // centred, so the raster after it sends no alignment command, while the one after a reset must
    // send it again.
    const std::vector<Step> steps = {
        {"reset", [&] { return builder.reset(); }, "1B 40 1B 74 02"},
        {"default line", [&] { return builder.text(QStringLiteral("Olá"), {}); }, "1B 24 00 00 1C 2E 4F 6C A0 0A"},
        {"every attribute", [&] { return builder.text(QStringLiteral("A"), big); },
         "1B 24 00 00 1B 61 31 1B 45 01 1D 42 01 1D 21 11 1C 2E 41 0A"},
        {"same style again", [&] { return builder.text(QStringLiteral("B"), big); }, "1B 24 00 00 1C 2E 42 0A"},
        {"only the height",
         [&] {
             // Height 1 with width 2, everything else as before, so a single command goes out: 1D
             // 21 10.
             return builder.text(QStringLiteral("C"), PrintStyle{big.bold, big.reverse, big.align, 1, 2});
         },
         "1B 24 00 00 1D 21 10 1C 2E 43 0A"},
        {"height 4 width 3, unclamped", [&] { return builder.text(QString(), PrintStyle{.height = 4, .width = 3}); },
         "1B 24 00 00 1B 61 30 1B 45 00 1D 42 00 1D 21 23 1C 2E 0A"},
        {"divider in the default style", [&] { return builder.divider(); },
         "1B 24 00 00 1D 21 00 1C 2E 2D2D2D2D2D2D2D2D2D2D2D2D 2D2D2D2D2D2D2D2D2D2D2D2D 2D2D2D2D2D2D2D2D2D2D2D2D "
         "2D2D2D2D2D2D2D2D2D2D2D2D 0A"},
        {"right", [&] { return builder.text(QStringLiteral("D"), {.align = PrintAlign::right}); },
         "1B 24 00 00 1B 61 32 1C 2E 44 0A"},
        {"feeds", [&] { return builder.feed(2); }, "0A 0A"},
        {"QR of 10 bytes", [&] { return builder.qrCode(QStringLiteral("0123456789")); },
         "1B 61 31 1C 2E 1D 28 6B 03 00 31 43 08 1D 28 6B 03 00 31 45 30 1D 28 6B 0D 00 31 50 30 "
         "30 31 32 33 34 35 36 37 38 39 1D 28 6B 03 00 31 52 30 1D 28 6B 03 00 31 51 30"},
        {"raster, already centred", [&] { return builder.rasterImage(image); },
         "1C 2E 1D 76 30 00 02 00 02 00 90 40 A0 00"},
        {"reset again", [&] { return builder.reset(); }, "1B 40 1B 74 02"},
        {"raster after a reset", [&] { return builder.rasterImage(image); },
         "1B 61 31 1C 2E 1D 76 30 00 02 00 02 00 90 40 A0 00"},
        {"cut", [&] { return builder.cut(); }, "0A 0A 0A 0A 0A 1D 56 30"},
    };
    for (const Step &step : steps)
        EXPECT_EQ(hexText(step.run()), hexText(hex(step.bytes))) << step.what;

    // The narrow paper takes 32 dashes where the wide one takes 48. A new builder already assumes
    // the default style, so no style command comes first even without a reset.
    EscPosBuilder narrow(PaperWidth::mm58);
    EXPECT_EQ(narrow.divider(), hex("1B 24 00 00 1C 2E") + QByteArray(32, '-') + hex("0A"));
}

// The two length bytes count the data plus three bytes that precede it in the command. Here 28 +
// 307 characters make 335, and 338 is 0x0152, sent as 52 01.
TEST(EscPosBuilder, qrDataIsLatin1AndItsLengthTakesTwoBytes) {
    EscPosBuilder builder(PaperWidth::mm80);
    const QByteArray qr = builder.qrCode(QStringLiteral("http://127.0.0.1/nfce?p=São€") + QString(307, u'x'));
    // The three bytes searched for follow the length, so stepping back two lands on its low byte,
    // and the data starts five bytes after that.
    const qsizetype at = qr.indexOf(hex("31 50 30")) - 2;
    // "ã" is the single byte E3 in Latin-1, unlike its C6 in the ticket text, and "€" doesn't
    // exist there and becomes "?".
    const QByteArray data = QByteArray("http://127.0.0.1/nfce?p=S\xE3o?") + QByteArray(307, 'x');
    EXPECT_EQ(data.size(), 335);
    EXPECT_EQ(hexText(qr.mid(at, 2)), hexText(hex("52 01")));   // 335 + 3, low byte first
    EXPECT_EQ(qr.mid(at + 5, data.size()), data);
    // 65533 + 3 is 65536, one more than two bytes can hold; 65532 characters still fit.
    EXPECT_THROW((void)builder.qrCode(QString(65533, u'x')), ValidationDomainError);
    EXPECT_NO_THROW((void)builder.qrCode(QString(65532, u'x')));
}

TEST(EscPosBuilder, refusesARasterSizeThatTwoBytesCantHold) {
    EscPosBuilder builder(PaperWidth::mm80);
    // Returns the error's message, or an empty string when the image is accepted. Another kind of
    // exception is not caught and fails the test.
    const auto message = [&builder](const QImage &image) {
        try {
            (void)builder.rasterImage(image);
        } catch (const InternalError &e) {
            return e.message();
        }
        return QString();
    };
    // The limit named in the message depends on how far the height overshoots: 65536 is told about
    // 65535, and 8388609 about 8388608.
    EXPECT_EQ(message(QImage(1, 65536, QImage::Format_Grayscale8)),
              QStringLiteral("Number is too large. Can only output up to 65535 in 2 bytes"));
    EXPECT_EQ(message(QImage(1, 8388609, QImage::Format_Grayscale8)),
              QStringLiteral("Number is too large. Can only output up to 8388608 in 2 bytes"));
    // A refused image sends nothing, so the style stays as it was.
    EXPECT_EQ(builder.currentStyle().align, PrintAlign::left);
    QImage tallest(1, 65535, QImage::Format_Grayscale8);
    // Filled with white because an accepted image has its pixels read, and a new QImage holds
    // undefined data.
    tallest.fill(255);
    EXPECT_EQ(message(tallest), QString());
    // A null image is no error: it simply adds no bytes.
    EXPECT_TRUE(builder.rasterImage(QImage()).isEmpty());
}

TEST(EscPosDecoder, readsBackATicketThatUsesEveryOperation) {
    EscPosBuilder builder(PaperWidth::mm80);
    EscPosFlexTable table(builder);
    QImage logo(16, 4, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    // Sets a dot in each even column, alternating between rows 0 and 2, so the logo has a pattern
    // the decoder's hash can tell apart.
    for (int x = 0; x < 16; x += 2)
        logo.setPixel(x, x % 4, qRgb(0, 0, 0));

    // Each piece is appended in the order it was produced. Building the pieces in another order
    // would leave style commands that don't fit the bytes before them.
    QByteArray ticket = builder.reset();
    ticket += builder.rasterImage(logo);
    ticket += builder.text(QStringLiteral("SENHA: 123"),
                           {.bold = true, .reverse = true, .align = PrintAlign::center, .height = 2, .width = 2});
    ticket += builder.divider();
    ticket += builder.reset();
    ticket += table.addRow({FlexCol{QStringLiteral("2x"), 2, {.bold = true}, 1},
                            FlexCol{QStringLiteral("Pizza de calabresa acebolada grande"), 7, {}, 2},
                            FlexCol{QStringLiteral("89,90"), 3, {.align = PrintAlign::right}, 1}});
    ticket += builder.reset();
    ticket += builder.text(QString(2, kIndentMarker) + QStringLiteral("+ Borda de catupiry"), {});
    ticket += builder.text(QStringLiteral("Obs: “sem cebola” 🍕"), {.align = PrintAlign::right});
    ticket += builder.feed(1);
    ticket +=
        builder.qrCode(QStringLiteral("http://127.0.0.1/nfce?chave=35260112345678000195650010000000011000000019"));
    ticket += builder.feed(1);
    ticket += builder.text(QStringLiteral("Dupla largura"), {.width = 2});
    ticket += builder.cut();
    test::expectMatchesGolden(decodeEscPos(ticket), QStringLiteral("print/escpos_every_operation.txt"));
}

// Text with no line feed after it is marked UNTERMINATED, and a style change in the middle of a
// line appears in braces at its place. Five feeds before a cut are folded into it, while a single
// feed is listed and the cut marked NOFEED. The last raster announces 2 bytes by 5 rows but brings
// one byte, so its header is shown as unknown bytes and the 80 is read as the letter Ç.
TEST(EscPosDecoder, showsWhatTheBuilderNeverSends) {
    const std::vector<std::pair<const char *, QString>> cases = {
        {"41 42", QStringLiteral("UNTERMINATED [L] AB\n")},
        {"41 1B 40 1B 74 02", QStringLiteral("UNTERMINATED [L] A\nRESET\n")},
        {"1B 74 10", QStringLiteral("CODEPAGE 16\n")},
        {"41 09 42 0A", QStringLiteral("[L] A{09}B\n")},
        {"1B 99 0A", QStringLiteral("[L] {1B 99}\n")},
        {"41 1B 45 01 42 0A", QStringLiteral("[L] A{L B}B\n")},
        {"1B 24 10 00 41 0A", QStringLiteral("[L] {POS 16}A\n")},
        {"0A 0A", QStringLiteral("FEED\nFEED\n")},
        {"0A 1D 56 30", QStringLiteral("FEED\nCUT NOFEED\n")},
        {"0A 0A 0A 0A 0A 1D 56 41", QStringLiteral("CUT m=41\n")},
        {"1D 28 6B 03 00 31 43 04 1D 28 6B 04 00 31 50 30 41 1D 28 6B 03 00 31 51 30",
         QStringLiteral("QR size=4 level=L \"A\" (L)\n")},
        {"1D 76 30 00 01 00 01 00 80",
         QStringLiteral("RASTER 8x1 ") +
             QString::fromLatin1(QCryptographicHash::hash(hex("80"), QCryptographicHash::Sha1).toHex().left(12)) +
             QStringLiteral(" (L)\n")},
        {"1D 76 30 00 02 00 05 00 80", QStringLiteral("UNTERMINATED [L] {1D 76 30 00 02 00 05 00}Ç\n")},
    };
    // The input hex is printed on failure, since these cases have no name.
    for (const auto &[bytes, expected] : cases)
        EXPECT_EQ(decodeEscPos(hex(bytes)), expected) << bytes;
}

}   // namespace
}   // namespace pdv::escpos_builder_test
