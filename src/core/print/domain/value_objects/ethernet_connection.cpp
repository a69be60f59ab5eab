/*
 * Checks a printer's address and port as typed and builds the connection only when both pass; the
 * address is checked first, so its error wins when both are wrong.
 */
#include "core/print/domain/value_objects/ethernet_connection.h"

#include "shared/errors/errors.h"
#include "shared/helpers/ascii_text.h"

#include <QRegularExpression>

namespace pdv {

EthernetConnection EthernetConnection::create(const QString &ip, const QString &porta) {
    static const QRegularExpression ipv4(QRegularExpression::anchoredPattern(
        QStringLiteral("(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\."
                       "(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)")));
    if (!ipv4.match(ip).hasMatch()) throw ValidationDomainError(QStringLiteral("IP inválido"));

    bool ok = false;
    // The digit check comes first because toUInt alone would accept a plus sign or surrounding
    // spaces; a number too large for it leaves ok false and is refused below.
    const uint port = ascii::allDigits(porta) ? porta.toUInt(&ok, 10) : 0;
    if (!ok || port < 1 || port > 65535) throw ValidationDomainError(QStringLiteral("Porta inválida"));
    return EthernetConnection{ip, int(port)};
}

} // namespace pdv
