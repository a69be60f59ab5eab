#pragma once

#include <QString>
#include <QStringView>

namespace pdv {

// What a peer (the back office, the sync stream, another terminal) may make the terminal hold and lay out.
// A name of a million characters once kept the main thread in the text layout for minutes: texts are cut
// where they are read, and a record too large to be one is refused whole, as a bad value is.

/// Names and descriptions: longer ones are cut here, with "…".
inline constexpr qsizetype kLimiteNome = 500;
/// Notes and every other free text: longer ones are cut here, with "…".
inline constexpr qsizetype kLimiteTextoLivre = 2000;
/// One synced row or shared-sale document, in UTF-8 bytes: a larger one is refused.
inline constexpr qsizetype kLimiteRegistroBytes = 1024 * 1024;

namespace detail {
void cutPastLimit(QString &text, qsizetype limit);
} // namespace detail

/// The text cut to `limit` characters with "…" after them; unchanged when it fits (or `limit` is 0). A
/// character written as two UTF-16 units is never split.
inline void cutTextInPlace(QString &text, qsizetype limit) {
    // Looked at where it is called: nearly every text read fits, and a whole menu reads tens of thousands.
    if (limit > 0 && text.size() > limit) detail::cutPastLimit(text, limit);
}
[[nodiscard]] inline QString cutText(QString text, qsizetype limit) {
    cutTextInPlace(text, limit);
    return text;
}

/// The limit of the text under a key or column of that name: kLimiteNome for names and descriptions
/// ("nome", "nomeProduto", "nome_fantasia", "razaoSocial", "descricao", "identificacao"), kLimiteTextoLivre
/// for the rest.
[[nodiscard]] qsizetype outsideTextLimit(QStringView key);

/// The text read from a peer under that key, cut to its limit.
[[nodiscard]] QString outsideText(QString text, QStringView key);

/// The size of the text in UTF-8, without converting it.
[[nodiscard]] qsizetype utf8Size(QStringView text);

} // namespace pdv
