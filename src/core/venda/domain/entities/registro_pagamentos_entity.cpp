/*
 * Holds the payments of a sale and produces a new register for each addition, cancellation or
 * conversion. The current register never changes, so the caller must keep the returned one. A
 * cancelled payment stays in the list in its new state, and the total counts just those that
 * PagamentoRules accepts. The amount still owed is passed in by the caller rather than worked out
 * here.
 */
#include "core/venda/domain/entities/registro_pagamentos_entity.h"

#include "backend/schema/rules/validity_rules.h"
#include "core/venda/errors/venda_already_paid.h"
#include "shared/errors/errors.h"

namespace pdv {

// PagamentoRules is applied to the entity below, so a mismatch with its concept stops the build
// here.
static_assert(PagamentoBase<PagamentoEntity>);

RegistroPagamentosEntity RegistroPagamentosEntity::create(std::vector<PagamentoEntity> pagamentos) {
    return RegistroPagamentosEntity(std::move(pagamentos));
}

RegistroPagamentosEntity::Resultado RegistroPagamentosEntity::addNewPagamento(const Clock &clock,
                                                                              const MeioPagamentoEntity &meio,
                                                                              const UsuarioPdvEntity &usuario,
                                                                              const SaleValue &restante,
                                                                              double valorDigitado) const {
    // Compared in cents on both sides: the remainder may carry more places (a percentage of a sum), and
    // the operator can only ever type or be charged whole cents.
    const SaleValue digitado = SaleValue::fromDouble(valorDigitado);
    const SaleValue restanteEmCentavos = restante.roundedToCents();
    SaleValue valor = digitado;
    // Typing 0 means paying all that is left: a remainder of 33.333 is charged as 33.33. One of
    // 0.004 rounds to 0.00 and counts as already paid.
    if (valorDigitado == 0) {
        if (restanteEmCentavos.decimal().signum() <= 0) throw VendaAlreadyPaid();
        valor = restanteEmCentavos;
    }
    // Money alone may exceed the remainder: 50.00 against 42.10 is recorded in full as money and
    // refused for other means.
    if (valor > restanteEmCentavos && !meio.isMoney()) {
        throw ValidationDomainError(QStringLiteral("Valor digitado maior que valor restante"));
    }
    PagamentoEntity pagamento = PagamentoEntity::create(clock, meio, usuario, valor.toDouble());
    std::vector<PagamentoEntity> pagamentos = m_pagamentos;
    // Copied into the list first, because the return below moves it into the result.
    pagamentos.push_back(pagamento);
    return {std::move(pagamento), RegistroPagamentosEntity(std::move(pagamentos))};
}

RegistroPagamentosEntity RegistroPagamentosEntity::cancelPagamento(const Clock &clock, const QString &pagamentoId,
                                                                   const UsuarioPdvEntity &usuario) const {
    // An unknown id throws here, before a new list is built.
    const PagamentoEntity cancelado = ensurePagamentoExists(pagamentoId).cancelPagamento(clock, usuario);
    return replacing(pagamentoId, cancelado);
}

RegistroPagamentosEntity::Resultado RegistroPagamentosEntity::convertPaymentToTef(const QString &pagamentoId,
                                                                                  const QString &tefIdentifier,
                                                                                  Adquirente adquirente) const {
    PagamentoEntity convertido = ensurePagamentoExists(pagamentoId).convertToTef(tefIdentifier, adquirente);
    RegistroPagamentosEntity registro = replacing(pagamentoId, convertido);
    return {std::move(convertido), std::move(registro)};
}

// The reference points into this register's own list, so it must not outlive the register.
const PagamentoEntity &RegistroPagamentosEntity::ensurePagamentoExists(const QString &pagamentoId) const {
    for (const PagamentoEntity &pagamento : m_pagamentos) {
        if (pagamento.id() == pagamentoId) return pagamento;
    }
    throw NotFoundDomainError(QStringLiteral("Pagamento com id ") + pagamentoId + QStringLiteral(" não encontrado"));
}

SaleValue RegistroPagamentosEntity::totalPago() const {
    SaleValue total;
    for (const PagamentoEntity &pagamento : m_pagamentos) {
        if (PagamentoRules::isValido(pagamento)) total = total.sumSaleValue(pagamento.valor());
    }
    return total;
}

std::vector<PagamentoEntity> RegistroPagamentosEntity::pagamentosValidos() const {
    return PagamentoRules::getValidos(m_pagamentos);
}

// Keeps the payments in their order. An id that matches nothing would silently give an equal list,
// which is why the callers look the payment up first with ensurePagamentoExists.
RegistroPagamentosEntity RegistroPagamentosEntity::replacing(const QString &pagamentoId,
                                                             const PagamentoEntity &novo) const {
    std::vector<PagamentoEntity> pagamentos;
    pagamentos.reserve(m_pagamentos.size());
    for (const PagamentoEntity &pagamento : m_pagamentos) {
        pagamentos.push_back(pagamento.id() == pagamentoId ? novo : pagamento);
    }
    return RegistroPagamentosEntity(std::move(pagamentos));
}

} // namespace pdv
