#include "core/pagamento/domain/tipo_integracao_pagamento.h"

namespace pdv {

QString codigo(TipoIntegracaoPagamento tipo) {
    return tipo == TipoIntegracaoPagamento::Integrado ? QStringLiteral("1") : QStringLiteral("2");
}

} // namespace pdv
