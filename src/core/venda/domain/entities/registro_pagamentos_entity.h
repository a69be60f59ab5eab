#pragma once

#include "core/pagamento/domain/entities/pagamento_entity.h"

#include <QString>

#include <vector>

namespace pdv {

class Clock;

/// The payments of a sale in the order they were taken. Cancelled and unconfirmed terminal payments stay
/// in the list and count for nothing. Immutable: every operation gives a new register.
class RegistroPagamentosEntity {
public:
    /// A payment just added or changed, with the register that now holds it.
    struct Resultado;

    [[nodiscard]] static RegistroPagamentosEntity create(std::vector<PagamentoEntity> pagamentos);

    /// Takes a payment of `valorDigitado` through `meio`; a typed 0 pays what is left (`restante`, rounded
    /// to cents). Fails with VendaAlreadyPaid when a typed 0 finds nothing left, and with "Valor digitado
    /// maior que valor restante" when the amount exceeds what is left and the means is not cash (cash
    /// may exceed it: the excess is change). A negative amount fails with "O valor da venda não pode ser
    /// negativo", NaN or an infinity with "Valor inválido".
    [[nodiscard]] Resultado addNewPagamento(const Clock &clock, const MeioPagamentoEntity &meio,
                                            const UsuarioPdvEntity &usuario, const SaleValue &restante,
                                            double valorDigitado) const;
    /// Cancels the payment of that id now; it stays in the list.
    [[nodiscard]] RegistroPagamentosEntity cancelPagamento(const Clock &clock, const QString &pagamentoId,
                                                           const UsuarioPdvEntity &usuario) const;
    /// Marks the payment of that id as sent to the acquirer's terminal; it counts again once confirmed.
    [[nodiscard]] Resultado convertPaymentToTef(const QString &pagamentoId, const QString &tefIdentifier,
                                                Adquirente adquirente) const;
    /// The first payment of that id; NotFoundDomainError "Pagamento com id <id> não encontrado" otherwise.
    [[nodiscard]] const PagamentoEntity &ensurePagamentoExists(const QString &pagamentoId) const;

    /// The exact sum of the valid payments.
    [[nodiscard]] SaleValue totalPago() const;
    /// Neither cancelled nor waiting for the terminal's confirmation.
    [[nodiscard]] std::vector<PagamentoEntity> pagamentosValidos() const;

    [[nodiscard]] const std::vector<PagamentoEntity> &pagamentos() const noexcept { return m_pagamentos; }

private:
    explicit RegistroPagamentosEntity(std::vector<PagamentoEntity> pagamentos) : m_pagamentos(std::move(pagamentos)) {}
    [[nodiscard]] RegistroPagamentosEntity replacing(const QString &pagamentoId, const PagamentoEntity &novo) const;

    std::vector<PagamentoEntity> m_pagamentos;
};

struct RegistroPagamentosEntity::Resultado {
    PagamentoEntity pagamento;
    RegistroPagamentosEntity registro;
};

} // namespace pdv
