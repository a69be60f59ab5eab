#pragma once

#include "core/pagamento/domain/formas_pagamento_aceitas.h"
#include "core/pagamento/domain/tipo_parcelamento.h"
#include "infrastructure/platform/acquirer/acquirer_method_bridges.h"

#include <QString>
#include <QVariant>
#include <qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace pdv {

/// How a credit payment may be split, from its payment means.
struct CreditCardOptions {
    bool parcelamentoPermitido = false;
    TipoParcelamento tipoParcelamento = TipoParcelamento::JurosCliente;
};

/// Builds one acquirer's request for one kind of payment and hands it to the terminal.
class PaymentProcessor {
public:
    virtual ~PaymentProcessor() = default;
    [[nodiscard]] virtual bool supports(pagamento::FormasPagamentoAceitas forma) const = 0;
    /// The terminal's answer for PagBank; nothing for the others, whose outcome comes back later. A
    /// failure of the channel is logged and ends the call normally. Only credit reads the options.
    [[nodiscard]] virtual QCoro::Task<QVariant> process(std::int64_t amountCents, std::optional<QString> tefIdentifier,
                                                        std::optional<CreditCardOptions> options) = 0;
};

using PaymentProcessors = std::vector<std::unique_ptr<PaymentProcessor>>;

/// The processor for forma: the first of the list that supports it. "Payment method not supported" when
/// none does, and for the unknown form of a means gone from the registry.
[[nodiscard]] PaymentProcessor &pickPaymentProcessor(const PaymentProcessors &processors,
                                                     std::optional<pagamento::FormasPagamentoAceitas> forma);

enum class StoneTransactionType { DEBIT, CREDIT, VOUCHER, PIX_QR };
enum class StoneInstallmentType { VENDEDOR, COMPRADOR };

/// Sends the Stone payment link; the order id is the TEF identifier read as an integer.
class StoneBasePaymentProcessor : public PaymentProcessor {
public:
    /// "amount", "transactionType", "editableAmount", "installmentType", "installmentCount", "orderId",
    /// always in this order. A TEF identifier that is no integer fails with ValidationDomainError
    /// "não foi possível transformar código em inteiro".
    [[nodiscard]] static Json mountRequest(std::int64_t amountCents, StoneTransactionType type,
                                           std::optional<StoneInstallmentType> installmentType,
                                           std::optional<int> installmentCount,
                                           const std::optional<QString> &tefIdentifier);

protected:
    explicit StoneBasePaymentProcessor(StoneMethodBridge bridge) : m_bridge(bridge) {}
    [[nodiscard]] QCoro::Task<QVariant> send(std::int64_t amountCents, StoneTransactionType type,
                                             std::optional<StoneInstallmentType> installmentType,
                                             std::optional<int> installmentCount,
                                             std::optional<QString> tefIdentifier);

private:
    StoneMethodBridge m_bridge;
};

class StoneCreditProcessor final : public StoneBasePaymentProcessor {
public:
    explicit StoneCreditProcessor(StoneMethodBridge bridge) : StoneBasePaymentProcessor(bridge) {}
    [[nodiscard]] bool supports(pagamento::FormasPagamentoAceitas forma) const override;
    [[nodiscard]] QCoro::Task<QVariant> process(std::int64_t amountCents, std::optional<QString> tefIdentifier,
                                                std::optional<CreditCardOptions> options) override;
};

/// Debit, PIX or voucher: one transaction type, never in installments.
class StoneSimpleProcessor : public StoneBasePaymentProcessor {
public:
    [[nodiscard]] QCoro::Task<QVariant> process(std::int64_t amountCents, std::optional<QString> tefIdentifier,
                                                std::optional<CreditCardOptions> options) override;

protected:
    StoneSimpleProcessor(StoneMethodBridge bridge, StoneTransactionType type)
        : StoneBasePaymentProcessor(bridge), m_type(type) {}

private:
    StoneTransactionType m_type;
};

class StoneDebitProcessor final : public StoneSimpleProcessor {
public:
    explicit StoneDebitProcessor(StoneMethodBridge bridge) : StoneSimpleProcessor(bridge, StoneTransactionType::DEBIT) {}
    [[nodiscard]] bool supports(pagamento::FormasPagamentoAceitas forma) const override;
};

class StonePixProcessor final : public StoneSimpleProcessor {
public:
    explicit StonePixProcessor(StoneMethodBridge bridge) : StoneSimpleProcessor(bridge, StoneTransactionType::PIX_QR) {}
    [[nodiscard]] bool supports(pagamento::FormasPagamentoAceitas forma) const override;
};

class StoneVoucherProcessor final : public StoneSimpleProcessor {
public:
    explicit StoneVoucherProcessor(StoneMethodBridge bridge)
        : StoneSimpleProcessor(bridge, StoneTransactionType::VOUCHER) {}
    [[nodiscard]] bool supports(pagamento::FormasPagamentoAceitas forma) const override;
    [[nodiscard]] QCoro::Task<QVariant> process(std::int64_t amountCents, std::optional<QString> tefIdentifier,
                                                std::optional<CreditCardOptions> options) override;
};

enum class CieloTransaction {
    CREDITO_AVISTA,
    CREDITO_PARCELADO_ADM,
    CREDITO_PARCELADO_LOJA,
    DEBITO_AVISTA,
    PIX,
    VOUCHER_ALIMENTACAO,
    VOUCHER_BENEFICIOS,
    VOUCHER_REFEICAO,
    VOUCHER_AUTO,
};

/// The enum's own name, sent as "paymentCode".
[[nodiscard]] QString paymentCode(CieloTransaction transaction);

/// Sends the Cielo payment link, with the TEF identifier as the reference.
class CieloBasePaymentProcessor : public PaymentProcessor {
public:
    /// "accessToken", "clientID", "reference", "installments", "items", "paymentCode", "value", in this
    /// order.
    [[nodiscard]] static Json mountRequest(std::int64_t amountCents, CieloTransaction transaction,
                                           const std::optional<QString> &tefIdentifier);

protected:
    /// kind names the payment in the log lines: "crédito", "vale refeição"…
    CieloBasePaymentProcessor(CieloMethodBridge bridge, QString kind) : m_bridge(bridge), m_kind(std::move(kind)) {}
    [[nodiscard]] QCoro::Task<QVariant> send(std::int64_t amountCents, CieloTransaction transaction,
                                             std::optional<QString> tefIdentifier);

private:
    CieloMethodBridge m_bridge;
    QString m_kind;
};

class CieloCreditProcessor final : public CieloBasePaymentProcessor {
public:
    explicit CieloCreditProcessor(CieloMethodBridge bridge);
    [[nodiscard]] bool supports(pagamento::FormasPagamentoAceitas forma) const override;
    [[nodiscard]] QCoro::Task<QVariant> process(std::int64_t amountCents, std::optional<QString> tefIdentifier,
                                                std::optional<CreditCardOptions> options) override;
};

/// Every Cielo form but credit: one form, one transaction.
class CieloSimpleProcessor : public CieloBasePaymentProcessor {
public:
    [[nodiscard]] bool supports(pagamento::FormasPagamentoAceitas forma) const override { return forma == m_forma; }
    [[nodiscard]] QCoro::Task<QVariant> process(std::int64_t amountCents, std::optional<QString> tefIdentifier,
                                                std::optional<CreditCardOptions> options) override;

protected:
    CieloSimpleProcessor(CieloMethodBridge bridge, QString kind, pagamento::FormasPagamentoAceitas forma,
                         CieloTransaction transaction)
        : CieloBasePaymentProcessor(bridge, std::move(kind)), m_forma(forma), m_transaction(transaction) {}

private:
    pagamento::FormasPagamentoAceitas m_forma;
    CieloTransaction m_transaction;
};

class CieloDebitProcessor final : public CieloSimpleProcessor {
public:
    explicit CieloDebitProcessor(CieloMethodBridge bridge);
};
class CieloPixProcessor final : public CieloSimpleProcessor {
public:
    explicit CieloPixProcessor(CieloMethodBridge bridge);
};
class CieloValeAlimentacaoProcessor final : public CieloSimpleProcessor {
public:
    explicit CieloValeAlimentacaoProcessor(CieloMethodBridge bridge);
};
class CieloValeRefeicaoProcessor final : public CieloSimpleProcessor {
public:
    explicit CieloValeRefeicaoProcessor(CieloMethodBridge bridge);
};
class CieloValePresenteProcessor final : public CieloSimpleProcessor {
public:
    explicit CieloValePresenteProcessor(CieloMethodBridge bridge);
};
class CieloValeCombustivelProcessor final : public CieloSimpleProcessor {
public:
    explicit CieloValeCombustivelProcessor(CieloMethodBridge bridge);
};

/// The integer sent as "type".
enum class PagbankTransactionType { CREDIT = 1, DEBIT = 2, VOUCHER = 3, PIX_QR = 5 };

/// Starts the PagBank payment; the answer is the terminal's ("STARTED" when it began), none on a failure.
class PagbankBasePaymentProcessor : public PaymentProcessor {
public:
    /// "amount", "type", "installmentType", "installments", "userReference", "printReceipt".
    [[nodiscard]] static Json mountRequest(std::int64_t amountCents, PagbankTransactionType type,
                                           const std::optional<QString> &tefIdentifier);
    [[nodiscard]] bool supports(pagamento::FormasPagamentoAceitas forma) const override;
    [[nodiscard]] QCoro::Task<QVariant> process(std::int64_t amountCents, std::optional<QString> tefIdentifier,
                                                std::optional<CreditCardOptions> options) override;

protected:
    PagbankBasePaymentProcessor(PagseguroMethodBridge bridge, PagbankTransactionType type)
        : m_bridge(bridge), m_type(type) {}

private:
    PagseguroMethodBridge m_bridge;
    PagbankTransactionType m_type;
};

class PagbankCreditProcessor final : public PagbankBasePaymentProcessor {
public:
    explicit PagbankCreditProcessor(PagseguroMethodBridge bridge)
        : PagbankBasePaymentProcessor(bridge, PagbankTransactionType::CREDIT) {}
};
class PagbankDebitProcessor final : public PagbankBasePaymentProcessor {
public:
    explicit PagbankDebitProcessor(PagseguroMethodBridge bridge)
        : PagbankBasePaymentProcessor(bridge, PagbankTransactionType::DEBIT) {}
};
class PagbankPixProcessor final : public PagbankBasePaymentProcessor {
public:
    explicit PagbankPixProcessor(PagseguroMethodBridge bridge)
        : PagbankBasePaymentProcessor(bridge, PagbankTransactionType::PIX_QR) {}
};
class PagbankVoucherProcessor final : public PagbankBasePaymentProcessor {
public:
    explicit PagbankVoucherProcessor(PagseguroMethodBridge bridge)
        : PagbankBasePaymentProcessor(bridge, PagbankTransactionType::VOUCHER) {}
    [[nodiscard]] QCoro::Task<QVariant> process(std::int64_t amountCents, std::optional<QString> tefIdentifier,
                                                std::optional<CreditCardOptions> options) override;
};

} // namespace pdv
