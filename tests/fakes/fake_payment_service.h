#pragma once

// The acquirer of a terminal, scripted: whether a means goes to the terminal, the identifiers it hands out,
// and what it answers once a payment reaches it (by default nothing, as a customer still at the card reader).

#include "core/pagamento/domain/entities/pagamento_entity.h"
#include "core/pagamento/domain/ports/i_payment_service.h"
#include "core/pdv_application/events/events/card_payment_processed_events.h"
#include "shared/events/app_event_bus.h"

#include <functional>
#include <vector>

namespace pdv::test {

class FakePaymentService final : public IPaymentService {
public:
    bool tef = false;
    Adquirente acquirer = Adquirente::Stone;
    QString nextTefId = QStringLiteral("4815162342");
    /// Runs inside processPayment, before it completes: what the fake acquirer does with the payment.
    std::function<void(const PagamentoEntity &)> onProcess;
    std::vector<PagamentoEntity> processed;

    [[nodiscard]] bool canProceedWithTef(const MeioPagamentoEntity &) const override { return tef; }
    [[nodiscard]] QString generateTefIdentifier() override { return nextTefId; }
    [[nodiscard]] Adquirente adquirente() const override { return acquirer; }
    [[nodiscard]] QCoro::Task<> processPayment(PagamentoEntity pagamento) override {
        processed.push_back(pagamento);
        if (onProcess) onProcess(pagamento);
        co_return;
    }

    /// The Stone application's deep-link answer for the payment, as the result bridge emits it: `query`
    /// without the order_id, which is taken from the payment.
    static void answerStone(const PagamentoEntity &pagamento, const QString &query) {
        AppEventBus::emit(StonePaymentProcessedEvent::fromUri(QStringLiteral("tovrapdv://pay?order_id=") +
                                                              pagamento.tefIdentifier().value_or(QString()) + u'&' +
                                                              query));
    }
};

} // namespace pdv::test
