/*
 * Checks the mask of a field that takes either a CPF or a CNPJ and picks the form from what has
 * been typed so far. formatPartial masks a whole text, while formatEditUpdate takes the field
 * before and after an edit and also places the cursor.
 */
#include "ui/input/documento_cpf_cnpj_input_formatter.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using Formatter = DocumentoCpfCnpjInputFormatter;

TEST(DocumentoCpfCnpjInputFormatter, masksPartialAndCompleteDocuments) {
    // Up to eleven digits take the CPF form; a twelfth character or any letter switches to the
    // CNPJ form, which is why "123" stays whole but "AB1" becomes "AB.1". Letters are upper-cased,
    // ç is dropped like punctuation, and anything past fourteen characters is cut.
    const std::pair<const char *, const char *> cases[] = {
        {"", ""},
        {"123", "123"},
        {"1234", "123.4"},
        {"1234567", "123.456.7"},
        {"12345678901", "123.456.789-01"},
        {"123456789012", "12.345.678/9012"},
        {"12345678000195", "12.345.678/0001-95"},
        {"12abc34501de35", "12.ABC.345/01DE-35"},
        {"A1", "A1"},
        {"AB1", "AB.1"},
        {"123.456.789-01", "123.456.789-01"},
        {"12345678901234567890", "12.345.678/9012-34"},
        {"ç-!", ""},
    };
    for (const auto &[in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(Formatter::formatPartial(QString::fromUtf8(in)), QString::fromUtf8(out));
    }
}

TEST(DocumentoCpfCnpjInputFormatter, typingDigitsOneByOneEndsInTheCpfThenTheCnpjForm) {
    TextEditValue value;
    for (const char c : std::string("123456789012")) {
        // Types onto the already masked text, so each step also has to strip the separators of the
        // step before.
        TextEditValue typed{value.text + QChar::fromLatin1(c), int(value.text.size()) + 1,
                            int(value.text.size()) + 1};
        value = Formatter::formatEditUpdate(value, typed);
        EXPECT_EQ(value.selectionBase, value.text.size());
        // The eleventh digit completes a CPF; the twelfth regroups the same digits from
        // 123.456.789-01 to 12.345.678/9012.
        if (value.text.count(QRegularExpression(QStringLiteral("[0-9]"))) == 11) {
            EXPECT_EQ(value.text, QStringLiteral("123.456.789-01"));
        }
    }
    EXPECT_EQ(value.text, QStringLiteral("12.345.678/9012"));
}

TEST(DocumentoCpfCnpjInputFormatter, refusesAFifteenthCharacterAtTheEnd) {
    const TextEditValue full{QStringLiteral("12.345.678/0001-95"), 18, 18};
    const TextEditValue typed{QStringLiteral("12.345.678/0001-957"), 19, 19};
    // Text and cursor both stay as they were.
    EXPECT_EQ(Formatter::formatEditUpdate(full, typed), full);
}

TEST(DocumentoCpfCnpjInputFormatter, insertsInsideAFullDocumentAndDropsTheLast) {
    const TextEditValue full{QStringLiteral("12.345.678/0001-95"), 1, 1};
    const TextEditValue typed{QStringLiteral("192.345.678/0001-95"), 2, 2};
    const TextEditValue out = Formatter::formatEditUpdate(full, typed);
    // The edit holds 192345678000195, fifteen characters. The first fourteen are kept and
    // regrouped, so the final 5 falls off. Two characters precede the cursor, which puts it at 2,
    // before the dot.
    EXPECT_EQ(out.text, QStringLiteral("19.234.567/8000-19"));
    EXPECT_EQ(out.selectionBase, 2);
}

TEST(DocumentoCpfCnpjInputFormatter, pastingTwentyCharactersKeepsTheFirstFourteen) {
    const TextEditValue old{QStringLiteral("1"), 1, 1};
    const TextEditValue pasted{QStringLiteral("abcdefghij0123456789"), 20, 20};
    const TextEditValue out = Formatter::formatEditUpdate(old, pasted);
    // The kept characters are abcdefghij0123, and the cursor lands at the end of the masked text,
    // not at the pasted offset of 20.
    EXPECT_EQ(out.text, QStringLiteral("AB.CDE.FGH/IJ01-23"));
    EXPECT_EQ(out.selectionBase, out.text.size());
}

TEST(DocumentoCpfCnpjInputFormatter, backspaceAfterAMaskCharacterLeavesTheCursorBeforeIt) {
    // "123.4" with the cursor after the dot; backspace removes the dot, the mask puts it back.
    const TextEditValue old{QStringLiteral("123.4"), 4, 4};
    const TextEditValue edited{QStringLiteral("1234"), 3, 3};
    const TextEditValue out = Formatter::formatEditUpdate(old, edited);
    EXPECT_EQ(out.text, QStringLiteral("123.4"));
    // Three characters precede the cursor, so it goes right after the 3. Only the cursor moves; no
    // digit is lost.
    EXPECT_EQ(out.selectionBase, 3);
    EXPECT_EQ(out.selectionExtent, 3);
}

TEST(DocumentoCpfCnpjInputFormatter, cursorAtTheStartStaysThere) {
    // The cursor follows the number of characters before it, and with none it remains at 0.
    const TextEditValue out = Formatter::formatEditUpdate({QStringLiteral("23"), 0, 0}, {QStringLiteral("123"), 0, 0});
    EXPECT_EQ(out.text, QStringLiteral("123"));
    EXPECT_EQ(out.selectionBase, 0);
}

} // namespace
} // namespace pdv
