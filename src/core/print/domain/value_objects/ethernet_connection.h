#pragma once

#include <QString>

namespace pdv {

/// A network printer's dotted IPv4 address and TCP port (1 to 65535).
struct EthernetConnection {
    QString ip;
    int porta = 0;

    bool operator==(const EthernetConnection &) const = default;

    /// The address must be four numbers of one to three digits from 0 to 255 joined by dots, as a whole
    /// (ValidationDomainError "IP inválido"); the port decimal digits worth 1 to 65535, leading zeros
    /// allowed (ValidationDomainError "Porta inválida"). Nothing is trimmed here.
    [[nodiscard]] static EthernetConnection create(const QString &ip, const QString &porta);
};

} // namespace pdv
