#pragma once

#include "core/shared/domain/persistence_location.h"
#include "shared/async/subscription.h"

#include <functional>
#include <memory>

namespace pdv {

class VendaLocalOrRemoteRepository;

/// The sale repository of a location, built afresh for each event: the table-sharing server's as the
/// session is at that moment, or the open local database's. It may throw (no database, no server address).
using VendaRepositoryFactory = std::function<std::shared_ptr<VendaLocalOrRemoteRepository>(PersistenceLocation)>;

/// Turns the Stone application's card results into an approved payment or a failure on the payment screen.
class StonePaymentProcessedListener {
public:
    explicit StonePaymentProcessedListener(VendaRepositoryFactory vendas);
    /// Subscribes on the first call; later calls do nothing.
    void listen();

private:
    std::shared_ptr<const VendaRepositoryFactory> m_vendas;
    Subscription m_subscription;
};

/// The same for the Cielo application's card results.
class CieloPaymentProcessedListener {
public:
    explicit CieloPaymentProcessedListener(VendaRepositoryFactory vendas);
    /// Subscribes on the first call; later calls do nothing.
    void listen();

private:
    std::shared_ptr<const VendaRepositoryFactory> m_vendas;
    Subscription m_subscription;
};

/// Confirms an approved card payment where its sale is stored and asks for the payment screen.
class PaymentSuccesfulListenner {
public:
    explicit PaymentSuccesfulListenner(VendaRepositoryFactory vendas);
    /// Subscribes on the first call; later calls do nothing.
    void listen();

private:
    std::shared_ptr<const VendaRepositoryFactory> m_vendas;
    Subscription m_subscription;
};

} // namespace pdv
