#pragma once

#include "core/pagamento/domain/bandeira_cartao.h"
#include "core/pdv_application/events/events/payment_result_status.h"
#include "shared/events/app_event.h"
#include "shared/helpers/json_fwd.h"

#include <QString>

#include <optional>

namespace pdv {

/// The Stone application's answer to a card payment, as its deep link returned it.
class StonePaymentProcessedEvent final : public AppEvent {
public:
    StonePaymentProcessedEvent(QString code, QString codigoAutorizacao, BandeiraCartao brand,
                               std::optional<QString> tefId, PaymentResultStatus status);

    /// Reads the query of the returned URI: "code", "order_id" (the TEF identifier), "atk" or else
    /// "instant_payment_id" (the authorization code) and "brand". Fails with NotFoundDomainError without a
    /// code, and without an order_id when the code says the payment went through: an approval that can't
    /// be tied to its payment must not look like a refusal.
    [[nodiscard]] static StonePaymentProcessedEvent fromUri(const QString &uri);

    [[nodiscard]] QString name() const override;
    /// NotFoundDomainError "Error no getter, paymentTefId não existe" when the answer had no order_id.
    [[nodiscard]] QString paymentTefId() const;
    [[nodiscard]] bool hasPaymentTefId() const noexcept { return m_tefId.has_value(); }
    /// type, code, status, success, codigoAutorizacao, paymentTefId, failureReason, in this order.
    [[nodiscard]] Json toJson() const;

    [[nodiscard]] const QString &code() const noexcept { return m_code; }
    [[nodiscard]] const QString &codigoAutorizacao() const noexcept { return m_codigoAutorizacao; }
    [[nodiscard]] const BandeiraCartao &brand() const noexcept { return m_brand; }
    [[nodiscard]] PaymentResultStatus status() const noexcept { return m_status; }

private:
    QString m_code;
    QString m_codigoAutorizacao;
    BandeiraCartao m_brand;
    std::optional<QString> m_tefId;
    PaymentResultStatus m_status;
};

/// The Cielo application's answer to a card payment.
class CieloPaymentProcessedEvent final : public AppEvent {
public:
    CieloPaymentProcessedEvent(std::optional<QString> tefId, std::optional<QString> codigoAutorizacao,
                               BandeiraCartao brand, PaymentResultStatus status,
                               std::optional<QString> failureReason);

    /// Reads the JSON text of "paymentResult" (`success` true) or "paymentError" (false). A text that is
    /// not an object, or a value of another kind than the one read, fails with ValidationDomainError.
    [[nodiscard]] static CieloPaymentProcessedEvent fromJson(const QString &text, bool success);

    [[nodiscard]] QString name() const override;
    /// NotFoundDomainError "paymentTefId não existe no evento Cielo" when the answer had no reference.
    [[nodiscard]] QString paymentTefId() const;
    [[nodiscard]] bool hasPaymentTefId() const noexcept { return m_tefId.has_value(); }
    /// type, status, success, paymentTefId, codigoAutorizacao, failureReason, in this order.
    [[nodiscard]] Json toJson() const;

    [[nodiscard]] const std::optional<QString> &codigoAutorizacao() const noexcept { return m_codigoAutorizacao; }
    [[nodiscard]] const BandeiraCartao &brand() const noexcept { return m_brand; }
    [[nodiscard]] PaymentResultStatus status() const noexcept { return m_status; }
    [[nodiscard]] const std::optional<QString> &failureReason() const noexcept { return m_failureReason; }

private:
    std::optional<QString> m_tefId;
    std::optional<QString> m_codigoAutorizacao;
    BandeiraCartao m_brand;
    PaymentResultStatus m_status;
    std::optional<QString> m_failureReason;
};

} // namespace pdv
