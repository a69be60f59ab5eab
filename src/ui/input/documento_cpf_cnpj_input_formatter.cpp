/*
 * Strips a typed document to its letters and digits and lays them out again with the separators
 * that fit their number. formatEditUpdate() does this on each edit and places the cursor by
 * counting the letters and digits before it, since separators come and go. formatEdit() wraps the
 * same step in plain values for QML.
 */
#include "ui/input/documento_cpf_cnpj_input_formatter.h"

#include <algorithm>

namespace pdv {

namespace {

// Limited to ASCII on purpose of the count: accented letters and digits of other scripts are
// dropped both here and when the cursor is placed.
bool isAsciiAlnum(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

bool isAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// Letters and digits only, letters in upper case.
QString clean(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (isAsciiAlnum(c)) out.append(c.toUpper());
    return out;
}

// Lays `text` out in groups of the given sizes joined by the given separators, as far as it reaches.
QString mask(const QString &text, std::initializer_list<int> groups, std::initializer_list<QChar> separators) {
    QString out;
    qsizetype at = 0;
    auto separator = separators.begin();
    // A separator is written only when text follows it, and what outlasts the groups goes after
    // one more. So there must be as many separators as groups: "1234567" with {3, 3} and two
    // points gives "123.456.7".
    for (const int size : groups) {
        if (at >= text.size()) break;
        if (at > 0) out.append(*separator++);
        out.append(text.mid(at, size));
        at += size;
    }
    if (at < text.size()) {
        out.append(*separator);
        out.append(text.mid(at));
    }
    return out;
}

} // namespace

QString DocumentoCpfCnpjInputFormatter::formatPartial(const QString &text) {
    const QString digits = clean(text).left(kMaxLength);
    if (digits.isEmpty()) return {};
    const qsizetype n = digits.size();
    const bool hasLetter = std::any_of(digits.begin(), digits.end(), isAsciiLetter);
    // A twelfth digit or any letter switches the layout: "12345678901" is "123.456.789-01", but
    // "123456789012" becomes "12.345.678/9012".
    if (!hasLetter && n <= 11) {
        if (n <= 3) return digits;
        if (n <= 6) return mask(digits, {3}, {u'.'});
        if (n <= 9) return mask(digits, {3, 3}, {u'.', u'.'});
        return mask(digits, {3, 3, 3}, {u'.', u'.', u'-'});
    }
    if (n <= 2) return digits;
    if (n <= 5) return mask(digits, {2}, {u'.'});
    if (n <= 8) return mask(digits, {2, 3}, {u'.', u'.'});
    if (n <= 12) return mask(digits, {2, 3, 3}, {u'.', u'.', u'/'});
    return mask(digits, {2, 3, 3, 4}, {u'.', u'.', u'/', u'-'});
}

TextEditValue DocumentoCpfCnpjInputFormatter::formatEditUpdate(const TextEditValue &oldValue,
                                                               const TextEditValue &newValue) {
    QString cleanNew = clean(newValue.text);
    if (cleanNew.size() > kMaxLength) {
        // A character inserted in the middle of a full document gets past the test below and
        // pushes the last one out.
        cleanNew.truncate(kMaxLength);
        // A character typed after a full document: refused, nothing moves.
        if (cleanNew == clean(oldValue.text)) return oldValue;
    }
    const QString masked = formatPartial(cleanNew);

    const int cursor = std::clamp(newValue.selectionBase, 0, int(newValue.text.size()));
    int count = 0;
    for (int i = 0; i < cursor; ++i)
        if (isAsciiAlnum(newValue.text.at(i))) ++count;
    // After a cut the cursor may have counted more characters than are left.
    count = std::clamp(count, 0, int(cleanNew.size()));

    int position = int(masked.size());
    if (count < 1) {
        position = 0;
    } else {
        int seen = 0;
        for (int i = 0; i < masked.size(); ++i) {
            // Typing 4 after "123" gives a count of 4 and the text "123.4", so the cursor lands at
            // 5. With a count of 3 it stops at 3, before the separator.
            if (isAsciiAlnum(masked.at(i)) && ++seen == count) {
                position = i + 1;
                break;
            }
        }
    }
    return {masked, position, position};
}

QVariantMap DocumentoCpfCnpjInputFormatter::formatEdit(const QString &oldText, int oldSelectionBase,
                                                       int oldSelectionExtent, const QString &newText,
                                                       int newCursor) {
    // The new selection is passed as a plain cursor, with base and extent equal.
    const TextEditValue out = formatEditUpdate({oldText, oldSelectionBase, oldSelectionExtent},
                                               {newText, newCursor, newCursor});
    return {{QStringLiteral("text"), out.text},
            {QStringLiteral("selectionBase"), out.selectionBase},
            {QStringLiteral("selectionExtent"), out.selectionExtent}};
}

} // namespace pdv
