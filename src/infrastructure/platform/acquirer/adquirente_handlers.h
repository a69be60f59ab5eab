#pragma once

#include "core/pagamento/domain/adquirente.h"
#include "core/pagamento/domain/tipo_integracao_pagamento.h"
#include "infrastructure/platform/acquirer/payment_processors.h"

#include <QString>
#include <qcorotask.h>

#include <memory>

namespace pdv {

class PagamentoEntity;
class PlatformChannels;

/// One acquirer's way of taking a payment on its terminal.
class AdquirenteHandler {
public:
    virtual ~AdquirenteHandler() = default;
    [[nodiscard]] virtual Adquirente adquirente() const = 0;
    /// A new identifier by which the terminal's result finds the payment again.
    [[nodiscard]] virtual QString generateTefIdentifier() const = 0;
    /// Hands the payment, already carrying its TEF identifier, to the terminal.
    [[nodiscard]] virtual QCoro::Task<> processPayment(PagamentoEntity pagamento) = 0;
};

/// Stone and Cielo: the request goes out and the call ends; the result comes back on the channel.
class SendAndForgetAdquirenteHandler : public AdquirenteHandler {
public:
    [[nodiscard]] QCoro::Task<> processPayment(PagamentoEntity pagamento) override;

protected:
    explicit SendAndForgetAdquirenteHandler(PaymentProcessors processors) : m_processors(std::move(processors)) {}

private:
    PaymentProcessors m_processors;
};

class StoneAdquirenteHandler final : public SendAndForgetAdquirenteHandler {
public:
    explicit StoneAdquirenteHandler(PaymentProcessors processors) : SendAndForgetAdquirenteHandler(std::move(processors)) {}
    [[nodiscard]] Adquirente adquirente() const override { return Adquirente::Stone; }
    [[nodiscard]] QString generateTefIdentifier() const override;
};

class CieloAdquirenteHandler final : public SendAndForgetAdquirenteHandler {
public:
    explicit CieloAdquirenteHandler(PaymentProcessors processors) : SendAndForgetAdquirenteHandler(std::move(processors)) {}
    [[nodiscard]] Adquirente adquirente() const override { return Adquirente::Cielo; }
    [[nodiscard]] QString generateTefIdentifier() const override;
};

/// PagBank: follows the payment on the terminal until it is approved or the operator gives up, one
/// attempt at a time across the process, with the payment-in-progress dialog fed by the terminal's events.
class PagbankAdquirenteHandler final : public AdquirenteHandler {
public:
    PagbankAdquirenteHandler(PaymentProcessors processors, PagseguroMethodBridge methods, PagseguroEventBridge events)
        : m_processors(std::move(processors)), m_methods(methods), m_events(events) {}
    [[nodiscard]] Adquirente adquirente() const override { return Adquirente::PagSeguro; }
    [[nodiscard]] QString generateTefIdentifier() const override;
    /// Ends when the attempt ends: approved, not started by the terminal, or cancelled. StateError "Já
    /// existe um pagamento em andamento" while another attempt is pending.
    [[nodiscard]] QCoro::Task<> processPayment(PagamentoEntity pagamento) override;
    /// Aborts the running attempt on the terminal and frees the next one, even when the abort fails.
    [[nodiscard]] QCoro::Task<> cancelPayment();
    /// Whether an attempt holds the process-wide lock.
    [[nodiscard]] static bool paymentPending();

    [[nodiscard]] static QString cnpjAdquirente() { return cnpj(Adquirente::PagSeguro); }
    [[nodiscard]] static TipoIntegracaoPagamento tipoIntegracao() { return TipoIntegracaoPagamento::Integrado; }

private:
    PaymentProcessors m_processors;
    PagseguroMethodBridge m_methods;
    PagseguroEventBridge m_events;
};

/// Each with a fresh list of its processors, in the order they are tried.
[[nodiscard]] std::unique_ptr<AdquirenteHandler> makeStoneAdquirenteHandler(PlatformChannels &channels);
[[nodiscard]] std::unique_ptr<AdquirenteHandler> makeCieloAdquirenteHandler(PlatformChannels &channels);
[[nodiscard]] std::unique_ptr<AdquirenteHandler> makePagbankAcquirerHandler(PlatformChannels &channels);

} // namespace pdv
