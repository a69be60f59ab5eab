#include "core/pessoa/domain/policies/user_policies.h"
#include "unit/core/venda/venda_builders.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace pdv {
namespace {

struct FlagPolicyCase {
    const char *name;
    std::function<std::unique_ptr<UserPolicy>()> make;
    bool PerfilPdvEntity::*flag;
};

template <class Policy>
std::function<std::unique_ptr<UserPolicy>()> flagPolicyMaker() {
    return [] { return std::make_unique<Policy>(); };
}

const std::vector<FlagPolicyCase> &flagPolicies() {
    static const std::vector<FlagPolicyCase> cases{
        {"CanCancelarVenda", flagPolicyMaker<CanCancelarVendaPolicy>(), &PerfilPdvEntity::cancelarVenda},
        {"CanAplicarDescontoProduto", flagPolicyMaker<CanAplicarDescontoProdutoPolicy>(),
         &PerfilPdvEntity::aplicarDescontoProduto},
        {"CanAplicarDescontoVenda", flagPolicyMaker<CanAplicarDescontoVendaPolicy>(),
         &PerfilPdvEntity::aplicarDescontoVenda},
        {"CanAplicarAcrescimoProduto", flagPolicyMaker<CanAplicarAcrescimoProdutoPolicy>(),
         &PerfilPdvEntity::aplicarAcrescimoProduto},
        {"CanAplicarAcrescimoVenda", flagPolicyMaker<CanAplicarAcrescimoVendaPolicy>(),
         &PerfilPdvEntity::aplicarAcrescimoVenda},
        {"CanRemoverPagamento", flagPolicyMaker<CanRemoverPagamentoPolicy>(), &PerfilPdvEntity::removerPagamento},
        {"CanReimprimir", flagPolicyMaker<CanReimprimirPolicy>(), &PerfilPdvEntity::reimprimir},
        {"CanAcessoVisaoGeral", flagPolicyMaker<CanAcessoVisaoGeralPolicy>(), &PerfilPdvEntity::acessoVisaoGeral},
        {"CanAcessoHistorico", flagPolicyMaker<CanAcessoHistoricoPolicy>(), &PerfilPdvEntity::acessoHistorico},
        {"CanAcessoMesa", flagPolicyMaker<CanAcessoMesaPolicy>(), &PerfilPdvEntity::acessoMesa},
        {"CanAcessoBalcao", flagPolicyMaker<CanAcessoBalcaoPolicy>(), &PerfilPdvEntity::acessoBalcao},
        {"CanAcessoConfiguracoes", flagPolicyMaker<CanAcessoConfiguracoesPolicy>(),
         &PerfilPdvEntity::acessoConfiguracoes},
        {"CanCrudCardapio", flagPolicyMaker<CanCrudCardapioPolicy>(), &PerfilPdvEntity::crudCardapio},
        {"CanCrudUsuario", flagPolicyMaker<CanCrudUsuarioPolicy>(), &PerfilPdvEntity::crudUsuario},
        {"CanCrudCliente", flagPolicyMaker<CanCrudClientePolicy>(), &PerfilPdvEntity::crudCliente},
        {"CanEncerrarCaixa", flagPolicyMaker<CanEncerrarCaixaPolicy>(), &PerfilPdvEntity::encerrarCaixa},
        {"CanLancarTaxa", flagPolicyMaker<CanLancarTaxaPolicy>(), &PerfilPdvEntity::lancarTaxa},
        {"CanRemoverTaxa", flagPolicyMaker<CanRemoverTaxaPolicy>(), &PerfilPdvEntity::removerTaxa},
    };
    return cases;
}

/// Every flag of the profile, so that a policy reading the wrong one shows.
const std::vector<bool PerfilPdvEntity::*> &allPerfilFlags() {
    static const std::vector<bool PerfilPdvEntity::*> flags{
        &PerfilPdvEntity::cancelarVenda,          &PerfilPdvEntity::cancelarProduto,
        &PerfilPdvEntity::exigirMotivoCancelamento, &PerfilPdvEntity::aplicarDescontoProduto,
        &PerfilPdvEntity::aplicarDescontoVenda,   &PerfilPdvEntity::aplicarAcrescimoProduto,
        &PerfilPdvEntity::aplicarAcrescimoVenda,  &PerfilPdvEntity::removerProdutoLancado,
        &PerfilPdvEntity::removerPagamento,       &PerfilPdvEntity::reimprimir,
        &PerfilPdvEntity::acessoVisaoGeral,       &PerfilPdvEntity::acessoHistorico,
        &PerfilPdvEntity::acessoMesa,             &PerfilPdvEntity::acessoBalcao,
        &PerfilPdvEntity::acessoConfiguracoes,    &PerfilPdvEntity::crudCardapio,
        &PerfilPdvEntity::crudUsuario,            &PerfilPdvEntity::crudCliente,
        &PerfilPdvEntity::encerrarCaixa,          &PerfilPdvEntity::lancarTaxa,
        &PerfilPdvEntity::removerTaxa};
    return flags;
}

/// A user whose profile has every flag set to `others` except `flag`, set to `granted`.
UsuarioPdvEntity usuarioComFlag(bool PerfilPdvEntity::*flag, bool granted, bool others, bool ativo) {
    UsuarioPdvEntity usuario{.id = QStringLiteral("u1"), .nome = QStringLiteral("Ana")};
    for (auto member : allPerfilFlags()) usuario.perfilPdv.*member = others;
    usuario.perfilPdv.*flag = granted;
    usuario.ativo = ativo;
    return usuario;
}

TEST(UserPolicies, eachPolicyPassesAnActiveUserExactlyWhenItsOwnFlagIsOn) {
    for (const FlagPolicyCase &p : flagPolicies()) {
        const auto policy = p.make();
        for (const bool granted : {false, true}) {
            for (const bool others : {false, true}) {
                for (const bool ativo : {false, true}) {
                    const UsuarioPdvEntity usuario = usuarioComFlag(p.flag, granted, others, ativo);
                    EXPECT_EQ(policy->checkPermission(usuario), granted)
                        << p.name << " granted=" << granted << " others=" << others;
                    EXPECT_EQ(policy->check(usuario), granted && ativo)
                        << p.name << " granted=" << granted << " others=" << others << " ativo=" << ativo;
                }
            }
        }
    }
}

TEST(UserPolicies, removingALineNeedsThePermissionOnlyForALineStoredBefore) {
    struct Case {
        bool lancadoPreviamente;
        bool cancelarProduto;
        bool ativo;
        bool passes;
    };
    const Case cases[] = {
        {false, false, true, true},  {false, true, true, true},    {true, true, true, true},
        {true, false, true, false},  {false, false, false, false}, {true, true, false, false},
    };
    for (const Case &c : cases) {
        const CanCancelarProdutoPolicy policy(test::linha({.lancadoPreviamente = c.lancadoPreviamente}));
        UsuarioPdvEntity usuario = usuarioComFlag(&PerfilPdvEntity::cancelarProduto, c.cancelarProduto, true, c.ativo);
        EXPECT_EQ(policy.check(usuario), c.passes) << "previamente=" << c.lancadoPreviamente
                                                   << " cancelarProduto=" << c.cancelarProduto
                                                   << " ativo=" << c.ativo;
    }
}

} // namespace
} // namespace pdv
