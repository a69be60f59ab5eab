/*
 * Turns the integration type into its stored code and back. The way back compares against codigo
 * itself, so the two directions can't drift apart.
 */
#include "core/pagamento/domain/tipo_integracao_pagamento.h"

#include "shared/errors/errors.h"

namespace pdv {

QString codigo(TipoIntegracaoPagamento tipo) {
    return tipo == TipoIntegracaoPagamento::Integrado ? QStringLiteral("1") : QStringLiteral("2");
}

TipoIntegracaoPagamento getTipoIntegracaoFromCodigo(const QString &codigoTexto) {
    // A new enumerator has to join this list and codigo, which answers "2" for whatever is not
    // Integrado.
    for (const auto tipo : {TipoIntegracaoPagamento::Integrado, TipoIntegracaoPagamento::NaoIntegrado}) {
        if (codigo(tipo) == codigoTexto) return tipo;
    }
    throw ValueNotSupported(QStringLiteral("Tipo de integração de pagamento não suportado: ") + codigoTexto);
}

} // namespace pdv
