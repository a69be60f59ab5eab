/*
 * Checks a formatter that fits digits into a fixed pattern while a field is being edited.
 * formatEditUpdate receives the field before and after an edit, keeps the digits, lays them out
 * again and puts the cursor after the same number of digits. Tests type at the end, edit in the
 * middle, paste and overfill. format and the map-returning formatEdit, which serves QML, must
 * agree with it.
 */
#include "ui/input/mask_formatter.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

// Each # takes one digit, and the other characters are separators that the formatter writes
// itself.
const QString kCpf = QStringLiteral("###.###.###-##");
const QString kCnpj = QStringLiteral("##.###.###/####-##");
const QString kTelefone = QStringLiteral("(##) # ####-####");
const QString kCep = QStringLiteral("#####-###");
const QString kQuatro = QStringLiteral("####");

// Types each character at the end, as the operator would, through the field's edit step.
TextEditValue digitar(const QString &pattern, const QString &typed, TextEditValue value = {}) {
    for (const QChar c : typed) {
        const QString text = value.text + c;
        value = MaskFormatter::formatEditUpdate(pattern, value, {text, int(text.size()), int(text.size())});
    }
    return value;
}

TEST(MaskFormatter, typedDigitsFillThePatternAndSeparatorsWaitForTheNextDigit) {
    // A separator appears only together with the digit after it: "11" shows as "(11" and the
    // closing bracket waits for the third digit, giving "(11) 9". Digits beyond the pattern,
    // letters and typed separators leave no trace.
    const struct {
        QString pattern;
        const char *typed;
        const char *shown;
    } cases[] = {
        {kCpf, "123", "123"},
        {kCpf, "1234", "123.4"},
        {kCpf, "12345678901", "123.456.789-01"},
        {kCpf, "123456789012", "123.456.789-01"},
        {kCnpj, "12345678000195", "12.345.678/0001-95"},
        {kTelefone, "1", "(1"},
        {kTelefone, "11", "(11"},
        {kTelefone, "119", "(11) 9"},
        {kTelefone, "11987654321", "(11) 9 8765-4321"},
        {kTelefone, "119876543210", "(11) 9 8765-4321"},
        {kCep, "abc1234", "1234"},
        {kCep, "12345678", "12345-678"},
        {kCep, "123456789", "12345-678"},
        {kCep, "12.345-6x78", "12345-678"},
        {kQuatro, "12a345", "1234"},
        {kCep, "-.()", ""},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.typed);
        const TextEditValue value = digitar(k.pattern, QString::fromUtf8(k.typed));
        EXPECT_EQ(value.text, QString::fromUtf8(k.shown));
        EXPECT_EQ(value.selectionBase, value.text.size());
        // Typing and formatting at once agree.
        EXPECT_EQ(MaskFormatter::format(k.pattern, QString::fromUtf8(k.typed)), QString::fromUtf8(k.shown));
    }
}

TEST(MaskFormatter, aFullPatternRefusesTheNextDigitWithoutMovingAnything) {
    // Eight digits already fill the CEP, so a ninth rejects the whole edit and the cursor returns
    // to 3, although the field had reported 4.
    const TextEditValue cheio{QStringLiteral("12345-678"), 3, 3};
    // A ninth digit typed in the middle of a full CEP.
    const TextEditValue depois = MaskFormatter::formatEditUpdate(kCep, cheio, {QStringLiteral("123945-678"), 4, 4});
    EXPECT_EQ(depois, cheio);
    // A letter typed into a full field is dropped and the cursor stays after the digits before it.
    const TextEditValue letra = MaskFormatter::formatEditUpdate(kCep, cheio, {QStringLiteral("123x45-678"), 4, 4});
    // Here the digit count is still eight, so the edit is not rejected; the text is laid out again
    // without the letter.
    EXPECT_EQ(letra.text, QStringLiteral("12345-678"));
    EXPECT_EQ(letra.selectionBase, 3);
}

TEST(MaskFormatter, editsInsideTheTextKeepTheCursorAfterTheSameDigits) {
    // Cursor positions come from counting digits. In the first row, 1239 precedes the cursor, and
    // in 123.945.6 the fourth digit ends at offset 5. In the phone row, only the space was
    // deleted, so the second 1 goes as well: 119 becomes 19, shown as "(19" with the cursor at 2.
    // The paste starts from an empty field, so its thirteen digits are cut to the first eleven,
    // 55119876543. A digit added to a full field is refused instead, which leaves even a text
    // stored without separators untouched.
    const struct {
        const char *what;
        QString pattern;
        TextEditValue before;
        TextEditValue edited;
        TextEditValue after;
    } cases[] = {
        {"a digit inserted in the middle moves the rest along", kCpf, {QStringLiteral("123.456"), 3, 3},
         {QStringLiteral("1239.456"), 4, 4}, {QStringLiteral("123.945.6"), 5, 5}},
        {"a digit deleted in the middle", kCpf, {QStringLiteral("123.456.7"), 6, 6},
         {QStringLiteral("123.46.7"), 5, 5}, {QStringLiteral("123.467"), 5, 5}},
        // Deleting only a separator would change nothing: the digit before it goes.
        {"a backspace over a separator", kCpf, {QStringLiteral("123.4"), 4, 4}, {QStringLiteral("1234"), 3, 3},
         {QStringLiteral("124"), 2, 2}},
        {"a backspace over the phone's space", kTelefone, {QStringLiteral("(11) 9"), 5, 5},
         {QStringLiteral("(11)9"), 4, 4}, {QStringLiteral("(19"), 2, 2}},
        {"the whole text selected and replaced", kCep, {QStringLiteral("12345-678"), 0, 9}, {QStringLiteral("9"), 1, 1},
         {QStringLiteral("9"), 1, 1}},
        // A text stored without its separators takes them at its first edit.
        {"an edit of a stored unformatted text", kCpf, {QStringLiteral("1234567890"), 10, 10},
         {QStringLiteral("12345678901"), 11, 11}, {QStringLiteral("123.456.789-01"), 14, 14}},
        {"a digit typed after a full stored text", kCpf, {QStringLiteral("12345678901"), 11, 11},
         {QStringLiteral("123456789012"), 12, 12}, {QStringLiteral("12345678901"), 11, 11}},
        {"a paste of a formatted number", kTelefone, {QString(), 0, 0}, {QStringLiteral("+55 (11) 98765-4321"), 19, 19},
         {QStringLiteral("(55) 1 1987-6543"), 16, 16}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const TextEditValue out = MaskFormatter::formatEditUpdate(k.pattern, k.before, k.edited);
        // Compared field by field, so a failure tells a wrong text from a wrong cursor.
        EXPECT_EQ(out.text, k.after.text);
        EXPECT_EQ(out.selectionBase, k.after.selectionBase);
        EXPECT_EQ(out.selectionExtent, k.after.selectionExtent);
    }
}

TEST(MaskFormatter, qmlGetsTheSameEditAsAMap) {
    // The arguments are the pattern, the old text with both ends of its selection, then the new
    // text with a single cursor.
    const QVariantMap out =
        MaskFormatter::formatEdit(kCep, QStringLiteral("1234"), 4, 4, QStringLiteral("12345"), 5);
    EXPECT_EQ(out.value(QStringLiteral("text")).toString(), QStringLiteral("12345"));
    const QVariantMap next =
        MaskFormatter::formatEdit(kCep, QStringLiteral("12345"), 5, 5, QStringLiteral("123456"), 6);
    EXPECT_EQ(next.value(QStringLiteral("text")).toString(), QStringLiteral("12345-6"));
    // The sixth digit brings the hyphen with it, so the cursor moves from 5 to 7.
    EXPECT_EQ(next.value(QStringLiteral("selectionBase")).toInt(), 7);
    // Capacity counts the # marks: 2 + 1 + 4 + 4 for the phone pattern.
    EXPECT_EQ(MaskFormatter::capacity(kTelefone), 11);
}

} // namespace
} // namespace pdv
