#include "shared/helpers/is_local_ip.h"

#include "shared/helpers/ascii_text.h"

#include <QHostAddress>

#include <array>
#include <optional>

namespace pdv {
namespace {

// Four decimal parts of 0-255 without leading zeros. QHostAddress alone would also take the old
// "10.1", "10" and hexadecimal or octal forms, which name other hosts than they seem to.
std::optional<std::array<int, 4>> strictIpv4(const QString &text) {
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4) return std::nullopt;
    std::array<int, 4> octets{};
    for (qsizetype i = 0; i < 4; ++i) {
        const QString &part = parts.at(i);
        if (part.isEmpty() || part.size() > 3 || !ascii::allDigits(part)) return std::nullopt;
        if (part.size() > 1 && part.at(0) == u'0') return std::nullopt;
        octets[size_t(i)] = part.toInt();
        if (octets[size_t(i)] > 255) return std::nullopt;
    }
    return octets;
}

// Hexadecimal groups, colons and an embedded IPv4 tail; no zone index, blanks or brackets.
bool looksLikeIpv6(const QString &text) {
    if (!text.contains(u':')) return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool hex = ascii::isDigit(c) || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!hex && u != u':' && u != u'.') return false;
    }
    return true;
}

} // namespace

bool isLocalIp(const QString &text) {
    if (const auto octets = strictIpv4(text)) {
        const int a = (*octets)[0];
        const int b = (*octets)[1];
        return a == 10 || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168) || (a == 169 && b == 254);
    }
    if (!looksLikeIpv6(text)) return false;
    QHostAddress address;
    if (!address.setAddress(text) || address.protocol() != QAbstractSocket::IPv6Protocol) return false;
    // The text is tested as written: Qt's canonical form drops leading zeros ("0fd0::" becomes "fd0::"),
    // which would make a public address look private.
    const QString lower = text.toLower();
    return lower.startsWith(QStringLiteral("fe80")) || lower.startsWith(QStringLiteral("fc")) ||
           lower.startsWith(QStringLiteral("fd"));
}

} // namespace pdv
