/*
 * Answers the permission question behind each UserPolicy. Most policies differ only in the profile
 * flag their constructor hands to ProfileFlagPolicy, which reads it from whichever user is tested;
 * removing a launched line also depends on the line. Callers go through check, which tests ativo
 * before reaching the code here.
 */
#include "core/pessoa/domain/policies/user_policies.h"

namespace pdv {

// m_flag is a pointer to member, so it names a field and not a value: built with
// &PerfilPdvEntity::crudCliente, this reads usuario.perfilPdv.crudCliente at each call.
bool ProfileFlagPolicy::checkPermission(const UsuarioPdvEntity &usuario) const { return usuario.perfilPdv.*m_flag; }

// All the flags are bool members of the same struct, so a wrong one given here would still compile
// and would guard the action with another permission.
CanCancelarVendaPolicy::CanCancelarVendaPolicy() : ProfileFlagPolicy(&PerfilPdvEntity::cancelarVenda) {}
CanAplicarDescontoProdutoPolicy::CanAplicarDescontoProdutoPolicy()
    : ProfileFlagPolicy(&PerfilPdvEntity::aplicarDescontoProduto) {}
CanAplicarDescontoVendaPolicy::CanAplicarDescontoVendaPolicy()
    : ProfileFlagPolicy(&PerfilPdvEntity::aplicarDescontoVenda) {}
CanAplicarAcrescimoProdutoPolicy::CanAplicarAcrescimoProdutoPolicy()
    : ProfileFlagPolicy(&PerfilPdvEntity::aplicarAcrescimoProduto) {}
CanAplicarAcrescimoVendaPolicy::CanAplicarAcrescimoVendaPolicy()
    : ProfileFlagPolicy(&PerfilPdvEntity::aplicarAcrescimoVenda) {}
CanRemoverPagamentoPolicy::CanRemoverPagamentoPolicy() : ProfileFlagPolicy(&PerfilPdvEntity::removerPagamento) {}
CanReimprimirPolicy::CanReimprimirPolicy() : ProfileFlagPolicy(&PerfilPdvEntity::reimprimir) {}
CanAcessoVisaoGeralPolicy::CanAcessoVisaoGeralPolicy() : ProfileFlagPolicy(&PerfilPdvEntity::acessoVisaoGeral) {}
CanAcessoHistoricoPolicy::CanAcessoHistoricoPolicy() : ProfileFlagPolicy(&PerfilPdvEntity::acessoHistorico) {}
CanAcessoMesaPolicy::CanAcessoMesaPolicy() : ProfileFlagPolicy(&PerfilPdvEntity::acessoMesa) {}
CanAcessoBalcaoPolicy::CanAcessoBalcaoPolicy() : ProfileFlagPolicy(&PerfilPdvEntity::acessoBalcao) {}
CanAcessoConfiguracoesPolicy::CanAcessoConfiguracoesPolicy()
    : ProfileFlagPolicy(&PerfilPdvEntity::acessoConfiguracoes) {}
CanCrudCardapioPolicy::CanCrudCardapioPolicy() : ProfileFlagPolicy(&PerfilPdvEntity::crudCardapio) {}
CanCrudUsuarioPolicy::CanCrudUsuarioPolicy() : ProfileFlagPolicy(&PerfilPdvEntity::crudUsuario) {}
CanCrudClientePolicy::CanCrudClientePolicy() : ProfileFlagPolicy(&PerfilPdvEntity::crudCliente) {}
CanEncerrarCaixaPolicy::CanEncerrarCaixaPolicy() : ProfileFlagPolicy(&PerfilPdvEntity::encerrarCaixa) {}
CanLancarTaxaPolicy::CanLancarTaxaPolicy() : ProfileFlagPolicy(&PerfilPdvEntity::lancarTaxa) {}
CanRemoverTaxaPolicy::CanRemoverTaxaPolicy() : ProfileFlagPolicy(&PerfilPdvEntity::removerTaxa) {}

bool CanCancelarProdutoPolicy::checkPermission(const UsuarioPdvEntity &usuario) const {
    // The line decides before the profile does: one not stored earlier passes even with
    // cancelarProduto false, while a stored one passes only with it true.
    if (!m_linha.lancadoPreviamente()) return true;
    return usuario.perfilPdv.cancelarProduto;
}

} // namespace pdv
