/*
 * Puts the digits of a text into the "#" slots of a pattern and keeps the cursor beside the same
 * digit while separators appear and vanish. An edit is reduced to its digits and a count of those
 * before the cursor, adjusted for a deleted separator or a full pattern, then formatted again.
 * Nothing is stored between calls: the pattern and both values come in each time.
 */
#include "ui/input/mask_formatter.h"

#include <algorithm>

namespace pdv {

namespace {

constexpr QChar kSlot = u'#';

bool isMaskDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

QString maskDigits(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (isMaskDigit(c)) out.append(c);
    return out;
}

int maskDigitsBefore(const QString &text, int position) {
    int count = 0;
    for (int i = 0; i < position && i < text.size(); ++i)
        if (isMaskDigit(text.at(i))) ++count;
    return count;
}

// The position just after the count-th digit of the masked text; 0 for none.
int maskPositionAfter(const QString &masked, int count) {
    if (count < 1) return 0;
    int seen = 0;
    for (int i = 0; i < masked.size(); ++i) {
        if (isMaskDigit(masked.at(i)) && ++seen == count) return i + 1;
    }
    return int(masked.size());
}

} // namespace

int MaskFormatter::capacity(const QString &pattern) { return int(pattern.count(kSlot)); }

QString MaskFormatter::format(const QString &pattern, const QString &text) {
    const QString digits = maskDigits(text);
    QString out;
    qsizetype next = 0;
    QString pending;   // separators that wait for the digit after them
    for (const QChar p : pattern) {
        // Stops before separators still pending are written: on "##/##", "12" stays "12" and "123"
        // becomes "12/3". Separators at the pattern's end therefore never show.
        if (next >= digits.size()) break;
        if (p != kSlot) {
            pending.append(p);
            continue;
        }
        out.append(pending);
        pending.clear();
        out.append(digits.at(next++));
    }
    return out;
}

TextEditValue MaskFormatter::formatEditUpdate(const QString &pattern, const TextEditValue &oldValue,
                                              const TextEditValue &newValue) {
    const int room = capacity(pattern);
    QString digits = maskDigits(newValue.text);
    const QString oldDigits = maskDigits(oldValue.text);
    int cursor = std::clamp(newValue.selectionBase, 0, int(newValue.text.size()));
    int count = maskDigitsBefore(newValue.text, cursor);

    // Deleting only a separator would give the same text back: the digit before it goes instead.
    if (digits == oldDigits && newValue.text.size() < oldValue.text.size() && count > 0 &&
        format(pattern, digits) == oldValue.text) {
        // Deleting the slash of "12/3" leaves "123" with two digits before the cursor; the 2 goes,
        // giving "13" with the cursor at 1. The comparison with the old text above limits this to
        // text already in the pattern's form; other text is just formatted.
        digits.remove(count - 1, 1);
        --count;
    }
    if (digits.size() > room) {
        // A digit typed into a full pattern: refused, nothing moves.
        if (oldDigits.size() >= room && digits.size() > oldDigits.size()) return oldValue;
        // Reached when a paste overruns a pattern that still had room, or when an old text longer
        // than the pattern was edited without gaining digits. With four slots, "123456" keeps
        // "1234".
        digits.truncate(room);
    }
    const QString masked = format(pattern, digits);
    // The cut may have removed digits that were counted before the cursor.
    count = std::clamp(count, 0, int(digits.size()));
    // The cursor stays before a separator that follows its digit: a count of 2 in "12/3" gives 2.
    const int position = maskPositionAfter(masked, count);
    return {masked, position, position};
}

QVariantMap MaskFormatter::formatEdit(const QString &pattern, const QString &oldText, int oldSelectionBase,
                                      int oldSelectionExtent, const QString &newText, int newCursor) {
    const TextEditValue out = formatEditUpdate(pattern, {oldText, oldSelectionBase, oldSelectionExtent},
                                               {newText, newCursor, newCursor});
    return {{QStringLiteral("text"), out.text},
            {QStringLiteral("selectionBase"), out.selectionBase},
            {QStringLiteral("selectionExtent"), out.selectionExtent}};
}

} // namespace pdv
