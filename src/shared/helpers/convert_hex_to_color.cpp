#include "shared/helpers/convert_hex_to_color.h"

#include "shared/errors/errors.h"

namespace pdv {

quint32 convertHexToColor(const QString &hex) {
    QString digits = hex;
    digits.remove(u'#');
    if (digits.size() == 6) digits.prepend(QStringLiteral("FF"));
    // Longer texts keep their low 32 bits, so at most 16 digits fit the 64-bit read.
    bool ok = !digits.isEmpty() && digits.size() <= 16;
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        ok = ok && ((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F'));
    }
    if (!ok) throw ValueNotSupported(QStringLiteral("Cor inválida: ") + hex);
    return quint32(digits.toULongLong(nullptr, 16) & 0xFFFFFFFFu);
}

} // namespace pdv
