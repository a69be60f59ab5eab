/*
 * Turns icon names into text for the icon font. glyph converts the name to UTF-8 and mdiCodepoint
 * finds it by binary search, which needs kGlyphs sorted by name.
 */
#include "ui/theme/mdi_font.h"

#include "shared/log/log_service.h"
#include "ui/theme/mdi_glyphs.h"

#include <algorithm>
#include <iterator>

namespace pdv {

std::optional<char32_t> mdiCodepoint(std::string_view name) noexcept {
    const auto *end = std::end(mdi::kGlyphs);
    const auto *it = std::lower_bound(std::begin(mdi::kGlyphs), end, name,
                                      [](const mdi::Glyph &g, std::string_view n) { return g.name < n; });
    // lower_bound stops at the first name not below the wanted one, so a near miss must be
    // rejected.
    if (it == end || it->name != name) return std::nullopt;
    return it->codepoint;
}

QString MdiFont::glyph(const QString &name) {
    const QByteArray utf8 = name.toUtf8();
    const auto code = mdiCodepoint(std::string_view(utf8.constData(), size_t(utf8.size())));
    if (!code) {
        LogService::w(QStringLiteral("(ICONS): ícone desconhecido: %1").arg(name));
        return {};
    }
    const char32_t c = *code;
    // A codepoint above U+FFFF becomes two QChars.
    return QString::fromUcs4(&c, 1);
}

} // namespace pdv
