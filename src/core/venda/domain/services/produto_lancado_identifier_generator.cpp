/*
 * Joins a sale code and the start of a line id into a ticket text, the token form being the simple
 * one plus a unit number, so both begin alike for the same line.
 */
#include "core/venda/domain/services/produto_lancado_identifier_generator.h"

namespace pdv {

QString ProdutoLancadoIdentifierGenerator::simpleIdentifier(const QString &produtoLancadoId,
                                                            const QString &codigoVenda) {
    return codigoVenda + QStringLiteral("--") + produtoLancadoId.left(6);
}

QString ProdutoLancadoIdentifierGenerator::fichaIdentifier(const QString &produtoLancadoId, const QString &codigoVenda,
                                                           int unidade) {
    // Padding only adds digits: unit 7 gives 07, while unit 100 keeps all three.
    return simpleIdentifier(produtoLancadoId, codigoVenda) + QStringLiteral("--") +
           QString::number(unidade).rightJustified(2, QLatin1Char('0'));
}

} // namespace pdv
