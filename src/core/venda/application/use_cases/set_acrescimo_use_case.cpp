/*
 * Puts an increase on one line. The user is authorized first, then the kind and value become an
 * increase object, and the sale applies it to the line with the given id. The use case changes
 * nothing itself: the sale passed in is const, and the caller must go on with the returned one.
 */
#include "core/venda/application/use_cases/set_acrescimo_use_case.h"

#include "core/pessoa/domain/policies/user_policies.h"
#include "core/venda/application/factories/increase_factory.h"
#include "core/venda/application/use_cases/ensure_authorized.h"
#include "shared/errors/errors.h"

namespace pdv {

SetAcrescimoUseCase::SetAcrescimoUseCase(std::shared_ptr<UsuarioPdvDataProvider> provider,
                                         std::shared_ptr<const CanAplicarAcrescimoProdutoPolicy> policy,
                                         const Clock &clock)
    : UserPolicyAuthorizer(std::move(provider), std::move(policy)), m_clock(clock) {}

VendaDomain::ProdutoAlterado SetAcrescimoUseCase::execute(const VendaDomain &venda, const QString &produtoLancadoId,
                                                          const QString &tipoAcrescimo, const UsuarioPdvEntity &usuario,
                                                          double valor) const {
    ensureAuthorized(*this, usuario);
    // The factory reports a kind it does not support with null, which is turned into an error here
    // so that the sale is never handed a null increase.
    std::shared_ptr<const Increase> acrescimo = IncreaseFactory::createOrNull(tipoAcrescimo, valor);
    if (!acrescimo) throw ValidationDomainError(QStringLiteral("Tipo de acréscimo não suportado"));
    return venda.setProdutoIncrease(m_clock, produtoLancadoId, std::move(acrescimo));
}

} // namespace pdv
