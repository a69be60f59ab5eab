#include "shared/helpers/remove_diacritics.h"

#include <array>

namespace pdv {

namespace {

QString removeDiacriticsByNormalizing(const QString &text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing) out.append(c);
    }
    return out.normalized(QString::NormalizationForm_C);
}

constexpr char16_t kNotOneCharacter = 0xFFFF;

/// What each Latin-1 character becomes, worked out once by the general path. Latin-1 characters are all
/// starters that compose with none of each other, so text made only of them can skip both normalization
/// passes and map one character at a time to the same result; that is every name a ticket prints.
const std::array<char16_t, 256> &latin1Results() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> out{};
        for (std::size_t i = 0; i < out.size(); ++i) {
            const QString result = removeDiacriticsByNormalizing(QString(QChar(char16_t(i))));
            out[i] = result.size() == 1 ? result.at(0).unicode() : kNotOneCharacter;
        }
        return out;
    }();
    return table;
}

}   // namespace

QString removeDiacritics(const QString &text) {
    const std::array<char16_t, 256> &table = latin1Results();
    QString out = text;   // shared until the first character that changes
    QChar *changed = nullptr;
    const QChar *in = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = in[i].unicode();
        if (u >= table.size() || table[u] == kNotOneCharacter) return removeDiacriticsByNormalizing(text);
        if (table[u] == u) continue;
        if (!changed) changed = out.data();
        changed[i] = QChar(table[u]);
    }
    return out;
}

} // namespace pdv
