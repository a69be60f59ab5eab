#pragma once

#include "core/pagamento/domain/adquirente.h"

#include <QString>
#include <qcorotask.h>

namespace pdv {

class MeioPagamentoEntity;
class PagamentoEntity;

/// Hands a payment to the acquirer's payment application on this terminal. The card result never comes
/// back through here: it arrives later as an event on the app event bus.
class IPaymentService {
public:
    virtual ~IPaymentService() = default;

    /// Whether a payment of this means goes to the acquirer's terminal. False on a platform without an
    /// acquirer, so the callers never reach the three below there.
    [[nodiscard]] virtual bool canProceedWithTef(const MeioPagamentoEntity &meioPagamento) const = 0;
    /// A new identifier that ties the acquirer's answer to the stored payment. Without an acquirer it fails
    /// with ValidationDomainError "Current plataform doesn't support tef", as adquirente does.
    [[nodiscard]] virtual QString generateTefIdentifier() = 0;
    [[nodiscard]] virtual Adquirente adquirente() const = 0;
    /// Starts the payment on the acquirer's application and completes once it is handed over, before the
    /// card result. The payment must already carry its TEF identifier (PagamentoEntity::convertToTef).
    [[nodiscard]] virtual QCoro::Task<> processPayment(PagamentoEntity pagamento) = 0;
};

} // namespace pdv
