#include "infrastructure/platform/acquirer/tef_identifier.h"

#include <QRandomGenerator>

namespace pdv {

QString stoneTefIdentifierFromBytes(const std::array<std::uint8_t, 8> &bytes) {
    std::uint64_t value = 0;
    for (const std::uint8_t byte : bytes) value = (value << 8) | byte;
    constexpr std::uint64_t kModulus = 9223372036854775807ULL;   // 2^63 - 1
    value %= kModulus;
    // The terminal refuses a zero order id.
    if (value == 0) value = 1;
    return QString::number(value);
}

QString generateStoneTefIdentifier() {
    std::array<std::uint8_t, 8> bytes{};
    QRandomGenerator *source = QRandomGenerator::system();
    for (std::uint8_t &byte : bytes) byte = static_cast<std::uint8_t>(source->generate() & 0xFFu);
    return stoneTefIdentifierFromBytes(bytes);
}

QString generateAlphanumericTefIdentifier() {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::uint32_t kSize = sizeof(kAlphabet) - 1;
    // Draws above the last whole multiple of 62 are thrown away, so that no character comes up more often.
    constexpr std::uint32_t kLimit = 0xFFFFFFFFu - (0xFFFFFFFFu % kSize + 1) % kSize;
    QRandomGenerator *source = QRandomGenerator::system();
    QString code;
    code.reserve(10);
    while (code.size() < 10) {
        const std::uint32_t draw = source->generate();
        if (draw > kLimit) continue;
        code.append(QLatin1Char(kAlphabet[draw % kSize]));
    }
    return code;
}

} // namespace pdv
