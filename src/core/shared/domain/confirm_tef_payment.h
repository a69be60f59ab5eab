#pragma once

#include "core/pagamento/domain/bandeira_cartao.h"
#include "core/pagamento/domain/tipo_integracao_pagamento.h"
#include "shared/helpers/json_fwd.h"

#include <QString>

namespace pdv {

/// Confirms a card payment made on an acquirer's terminal, where the sale is kept (local or shared).
struct ConfirmTefPayment {
    QString tefIdentifier;
    QString codigoAutorizacao;
    QString cnpjAdquirente;
    TipoIntegracaoPagamento tipoIntegracao = TipoIntegracaoPagamento::Integrado;
    BandeiraCartao bandeiraCartao;

    /// The body sent to "/pagamentos/confirm-tef-payment". tipoIntegracao is always written as "1":
    /// the record is only ever built for integrated payments.
    [[nodiscard]] Json toJson() const;
};

} // namespace pdv
