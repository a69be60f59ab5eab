#pragma once

#include "core/pagamento/domain/ports/i_payment_service.h"
#include "infrastructure/platform/acquirer/adquirente_handlers.h"
#include "infrastructure/platform/platform_channels.h"

#include <memory>

namespace pdv {

/// Sends card, PIX and voucher payments to the acquirer's terminal that the program runs on, when there
/// is one; everywhere else every payment is recorded as entered.
class PaymentService final : public IPaymentService {
public:
    /// No handler: a platform without an acquirer's terminal.
    explicit PaymentService(std::unique_ptr<AdquirenteHandler> handler) : m_handler(std::move(handler)) {}

    /// The platform has an acquirer, the means is marked for the terminal and its form is one the
    /// terminal takes (anything but cash; never the unknown form of a means gone from the registry).
    [[nodiscard]] bool canProceedWithTef(const MeioPagamentoEntity &meioPagamento) const override;
    [[nodiscard]] QString generateTefIdentifier() override;
    [[nodiscard]] Adquirente adquirente() const override;
    [[nodiscard]] QCoro::Task<> processPayment(PagamentoEntity pagamento) override;

private:
    [[nodiscard]] AdquirenteHandler &handler() const;

    std::unique_ptr<AdquirenteHandler> m_handler;
};

/// The handler of the platform found when the terminal context was loaded: Stone, PagSeguro or Cielo;
/// none on Windows or an unknown platform. Fails while the context is not loaded.
[[nodiscard]] std::unique_ptr<AdquirenteHandler> makeCurrentAdquirenteHandler(PlatformChannels &channels);
[[nodiscard]] std::unique_ptr<AdquirenteHandler> makeCurrentAdquirenteHandler();

[[nodiscard]] std::unique_ptr<IPaymentService> makePaymentService(PlatformChannels &channels);
[[nodiscard]] std::unique_ptr<IPaymentService> makePaymentService();

} // namespace pdv
