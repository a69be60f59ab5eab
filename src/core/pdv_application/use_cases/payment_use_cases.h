#pragma once

#include "core/pagamento/domain/entities/meio_pagamento_entity.h"
#include "core/pessoa/application/use_cases/user_policy_authorizer.h"
#include "core/pessoa/domain/entities/usuario_pdv_entity.h"
#include "core/venda/domain/ports/venda_domain.h"

#include <QString>
#include <qcorotask.h>

#include <memory>

namespace pdv {

class CanRemoverPagamentoPolicy;
class Clock;
class IPaymentService;
class UpsertVendaDispatcher;
class VendaLocalOrRemoteRepository;
struct ConfirmTefPayment;

/// Takes a payment into a sale and stores it; a card payment is stored as sent to the acquirer before the
/// acquirer's application is started, so that its answer always finds the payment it names.
class ProcessPaymentUseCase {
public:
    /// The clock must outlive the use case.
    ProcessPaymentUseCase(std::shared_ptr<UpsertVendaDispatcher> dispatcher,
                          std::shared_ptr<VendaLocalOrRemoteRepository> vendas,
                          std::shared_ptr<IPaymentService> payments, const Clock &clock);

    /// `valor` 0 pays the rest. A sale with nothing left to pay comes back as given, unstored. Otherwise the
    /// sale as stored; the card result is not awaited. Every other failure reaches the caller.
    [[nodiscard]] QCoro::Task<VendaPtr> execute(MeioPagamentoEntity meioPagamento, VendaPtr venda,
                                                UsuarioPdvEntity usuario, double valor);

private:
    std::shared_ptr<UpsertVendaDispatcher> m_dispatcher;
    std::shared_ptr<VendaLocalOrRemoteRepository> m_vendas;
    std::shared_ptr<IPaymentService> m_payments;
    const Clock &m_clock;
};

/// Cancels a payment of a sale, guarded by CanRemoverPagamentoPolicy, and stores the sale.
class CancelPaymentUseCase final : public UserPolicyAuthorizer {
public:
    /// The clock must outlive the use case.
    CancelPaymentUseCase(std::shared_ptr<UpsertVendaDispatcher> dispatcher,
                         std::shared_ptr<VendaLocalOrRemoteRepository> vendas,
                         std::shared_ptr<UsuarioPdvDataProvider> provider,
                         std::shared_ptr<const CanRemoverPagamentoPolicy> policy, const Clock &clock);

    /// PermissionError "Usuário não possui permissão" before anything else; then the sale as stored.
    [[nodiscard]] QCoro::Task<VendaPtr> execute(VendaPtr venda, QString pagamentoId, UsuarioPdvEntity usuario);

private:
    std::shared_ptr<UpsertVendaDispatcher> m_dispatcher;
    std::shared_ptr<VendaLocalOrRemoteRepository> m_vendas;
    const Clock &m_clock;
};

/// Marks a card payment approved where its sale is stored.
class ConfirmTefPaymentUseCase {
public:
    explicit ConfirmTefPaymentUseCase(std::shared_ptr<VendaLocalOrRemoteRepository> vendas);

    /// Locally, an identifier that names no stored payment fails; nothing is confirmed then.
    [[nodiscard]] QCoro::Task<> execute(ConfirmTefPayment confirmacao);

private:
    std::shared_ptr<VendaLocalOrRemoteRepository> m_vendas;
};

} // namespace pdv
