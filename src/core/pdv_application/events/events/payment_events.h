#pragma once

#include "backend/schema/structs/venda_structs.h"
#include "core/pagamento/domain/bandeira_cartao.h"
#include "core/pagamento/domain/tipo_integracao_pagamento.h"
#include "shared/events/app_event.h"

#include <QString>

namespace pdv {

/// A card payment approved by the acquirer, to be confirmed where its sale is stored.
class PaymentSuccessfulEvent : public AppEvent {
public:
    PaymentSuccessfulEvent(bool shouldNotify, QString codigoAutorizacao, QString cnpjAdquirente,
                           TipoIntegracaoPagamento tipoIntegracao, BandeiraCartao cardBrand)
        : shouldNotify(shouldNotify), codigoAutorizacao(std::move(codigoAutorizacao)),
          cnpjAdquirente(std::move(cnpjAdquirente)), tipoIntegracao(tipoIntegracao), cardBrand(cardBrand) {}
    [[nodiscard]] QString name() const override;

    /// Whether the payment screen shows the success notice; the PagBank flow shows its own.
    bool shouldNotify;
    QString codigoAutorizacao;
    QString cnpjAdquirente;
    TipoIntegracaoPagamento tipoIntegracao;
    BandeiraCartao cardBrand;
};

/// The approved payment named by its TEF identifier; the only form that is emitted.
class PaymentSuccessfulByTefId final : public PaymentSuccessfulEvent {
public:
    PaymentSuccessfulByTefId(QString tefId, bool shouldNotify, QString codigoAutorizacao, QString cnpjAdquirente,
                             TipoIntegracaoPagamento tipoIntegracao, BandeiraCartao cardBrand)
        : PaymentSuccessfulEvent(shouldNotify, std::move(codigoAutorizacao), std::move(cnpjAdquirente),
                                 tipoIntegracao, cardBrand),
          tefId(std::move(tefId)) {}
    [[nodiscard]] QString name() const override;

    QString tefId;
};

/// Asks the screen to open the payment page on a sale whose card payment was confirmed.
class NavigateOnPaymentSuccessEvent final : public AppEvent {
public:
    NavigateOnPaymentSuccessEvent(VendaEntityStruct venda, bool shouldNotify)
        : venda(std::move(venda)), shouldNotify(shouldNotify) {}
    [[nodiscard]] QString name() const override;

    VendaEntityStruct venda;
    bool shouldNotify;
};

/// Asks the screen to show a card payment's failure on the payment page of its sale.
class NavigateOnPaymentFailEvent final : public AppEvent {
public:
    NavigateOnPaymentFailEvent(VendaEntityStruct venda, QString message)
        : venda(std::move(venda)), message(std::move(message)) {}
    [[nodiscard]] QString name() const override;

    VendaEntityStruct venda;
    QString message;
};

} // namespace pdv
