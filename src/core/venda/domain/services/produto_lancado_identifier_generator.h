#pragma once

#include <QString>

namespace pdv {

/// The texts that tie a printed ticket back to its sale and line.
class ProdutoLancadoIdentifierGenerator {
public:
    /// The sale code, "--" and the first 6 characters of the line id.
    [[nodiscard]] static QString simpleIdentifier(const QString &produtoLancadoId, const QString &codigoVenda);
    /// simpleIdentifier, "--" and the unit number padded to 2 digits: ABCDEFGH--3f2a9c--07. Printed as a
    /// QR code on each token ticket.
    [[nodiscard]] static QString fichaIdentifier(const QString &produtoLancadoId, const QString &codigoVenda,
                                                 int unidade);
};

} // namespace pdv
