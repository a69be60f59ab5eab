/*
 * Puts a discount on one line, chosen by a kind name and a value. The permission is settled before
 * the kind is looked at, so a user without it gets the permission error even when the kind is
 * wrong too. The sale then finds the line and answers with it and the new sale.
 */
#include "core/venda/application/use_cases/set_desconto_use_case.h"

#include "core/pessoa/domain/policies/user_policies.h"
#include "core/venda/application/factories/discount_factory.h"
#include "core/venda/application/use_cases/ensure_authorized.h"
#include "shared/errors/errors.h"

namespace pdv {

SetDescontoUseCase::SetDescontoUseCase(std::shared_ptr<UsuarioPdvDataProvider> provider,
                                       std::shared_ptr<const CanAplicarDescontoProdutoPolicy> policy,
                                       const Clock &clock)
    : UserPolicyAuthorizer(std::move(provider), std::move(policy)), m_clock(clock) {}

VendaDomain::ProdutoAlterado SetDescontoUseCase::execute(const VendaDomain &venda, const QString &produtoLancadoId,
                                                         const QString &tipoDesconto, const UsuarioPdvEntity &usuario,
                                                         double valor) const {
    ensureAuthorized(*this, usuario);
    std::shared_ptr<const Discount> desconto = DiscountFactory::createOrNull(tipoDesconto, valor);
    // Null means the kind was not recognised; stopping here keeps a bad kind from reaching the
    // sale as a missing discount.
    if (!desconto) throw ValidationDomainError(QStringLiteral("Tipo de desconto não suportado"));
    return venda.setProdutoDiscount(m_clock, produtoLancadoId, std::move(desconto));
}

} // namespace pdv
