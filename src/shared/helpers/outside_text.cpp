/*
 * Limits and measures text by its UTF-16 units. The key picks the limit, the inline helpers of the
 * header test the length, and only a text that is too long reaches the cut here.
 */
#include "shared/helpers/outside_text.h"

namespace pdv {

void detail::cutPastLimit(QString &text, qsizetype limit) {
    qsizetype at = limit;
    // A pair straddling the limit is dropped whole: with limit 500 and its first half at index
    // 499, 499 units stay before the "…".
    if (text.at(at - 1).isHighSurrogate()) --at;
    text.truncate(at);
    text.append(QChar(0x2026));
}

qsizetype outsideTextLimit(QStringView key) {
    for (const QStringView name : {QStringView(u"nome"), QStringView(u"descricao"), QStringView(u"razao"),
                                   QStringView(u"identificacao")}) {
        if (key.contains(name, Qt::CaseInsensitive)) return kLimiteNome;
    }
    return kLimiteTextoLivre;
}

QString outsideText(QString text, QStringView key) { return cutText(std::move(text), outsideTextLimit(key)); }

qsizetype utf8Size(QStringView text) {
    // One byte a unit to begin with, and what each wider character adds to it.
    qsizetype bytes = text.size();
    // "é" counts 1 + 1 = 2 bytes, "€" 1 + 2 = 3, and a surrogate pair 2 + 2 = 4. A lone surrogate
    // counts as three.
    const char16_t *unit = text.utf16();
    const char16_t *const end = unit + text.size();
    for (; unit < end; ++unit) {
        const char16_t u = *unit;
        if (u < 0x80) continue;
        if (u < 0x800) {
            bytes += 1;
        } else if (QChar::isHighSurrogate(u) && unit + 1 < end && QChar::isLowSurrogate(unit[1])) {
            bytes += 2;
            ++unit;
        } else {
            bytes += 2;
        }
    }
    return bytes;
}

} // namespace pdv
