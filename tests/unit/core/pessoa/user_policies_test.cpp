/*
 * Checks the permission policies of a point-of-sale user against profiles built flag by flag.
 * flagPolicies pairs a policy factory with the one profile flag it should read, and usuarioCom
 * builds a user in which that flag can differ from the rest, which allFlags lists. The first test
 * runs each pair through the eight combinations of own flag, other flags and active state. The
 * second covers CanCancelarProdutoPolicy, which does not fit the table because it is built from a
 * sale line.
 */
#include "core/pessoa/domain/policies/user_policies.h"
#include "unit/core/venda/venda_builders.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace pdv {
namespace {

// A table row: name only labels failures, make builds a fresh policy, and flag is a pointer to
// member, so one loop can set a different profile field for each row.
struct PolicyCase {
    const char *name;
    std::function<std::unique_ptr<UserPolicy>()> make;
    bool PerfilPdvEntity::*flag;
};

// Gives policies of different types one common std::function type. Policy must be default
// constructible and derive from UserPolicy.
template <class Policy>
std::function<std::unique_ptr<UserPolicy>()> maker() {
    return [] { return std::make_unique<Policy>(); };
}

const std::vector<PolicyCase> &flagPolicies() {
    // Built on the first call and then handed out by reference. A flag named in a row here must
    // also be in allFlags.
    static const std::vector<PolicyCase> cases{
        {"CanCancelarVenda", maker<CanCancelarVendaPolicy>(), &PerfilPdvEntity::cancelarVenda},
        {"CanAplicarDescontoProduto", maker<CanAplicarDescontoProdutoPolicy>(),
         &PerfilPdvEntity::aplicarDescontoProduto},
        {"CanAplicarDescontoVenda", maker<CanAplicarDescontoVendaPolicy>(), &PerfilPdvEntity::aplicarDescontoVenda},
        {"CanAplicarAcrescimoProduto", maker<CanAplicarAcrescimoProdutoPolicy>(),
         &PerfilPdvEntity::aplicarAcrescimoProduto},
        {"CanAplicarAcrescimoVenda", maker<CanAplicarAcrescimoVendaPolicy>(),
         &PerfilPdvEntity::aplicarAcrescimoVenda},
        {"CanRemoverPagamento", maker<CanRemoverPagamentoPolicy>(), &PerfilPdvEntity::removerPagamento},
        {"CanReimprimir", maker<CanReimprimirPolicy>(), &PerfilPdvEntity::reimprimir},
        {"CanAcessoVisaoGeral", maker<CanAcessoVisaoGeralPolicy>(), &PerfilPdvEntity::acessoVisaoGeral},
        {"CanAcessoHistorico", maker<CanAcessoHistoricoPolicy>(), &PerfilPdvEntity::acessoHistorico},
        {"CanAcessoMesa", maker<CanAcessoMesaPolicy>(), &PerfilPdvEntity::acessoMesa},
        {"CanAcessoBalcao", maker<CanAcessoBalcaoPolicy>(), &PerfilPdvEntity::acessoBalcao},
        {"CanAcessoConfiguracoes", maker<CanAcessoConfiguracoesPolicy>(), &PerfilPdvEntity::acessoConfiguracoes},
        {"CanCrudCardapio", maker<CanCrudCardapioPolicy>(), &PerfilPdvEntity::crudCardapio},
        {"CanCrudUsuario", maker<CanCrudUsuarioPolicy>(), &PerfilPdvEntity::crudUsuario},
        {"CanCrudCliente", maker<CanCrudClientePolicy>(), &PerfilPdvEntity::crudCliente},
        {"CanEncerrarCaixa", maker<CanEncerrarCaixaPolicy>(), &PerfilPdvEntity::encerrarCaixa},
        {"CanLancarTaxa", maker<CanLancarTaxaPolicy>(), &PerfilPdvEntity::lancarTaxa},
        {"CanRemoverTaxa", maker<CanRemoverTaxaPolicy>(), &PerfilPdvEntity::removerTaxa},
    };
    return cases;
}

/// Every flag of the profile, so that a policy reading the wrong one shows.
const std::vector<bool PerfilPdvEntity::*> &allFlags() {
    // Keep this in step with PerfilPdvEntity: a flag left out keeps its default in usuarioCom, so
    // a policy reading it by mistake could go unnoticed.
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
UsuarioPdvEntity usuarioCom(bool PerfilPdvEntity::*flag, bool granted, bool others, bool ativo) {
    UsuarioPdvEntity usuario{.id = QStringLiteral("u1"), .nome = QStringLiteral("Ana")};
    // The order matters: allFlags contains flag too, so granted has to be written after the loop
    // or others would overwrite it.
    for (auto member : allFlags()) usuario.perfilPdv.*member = others;
    usuario.perfilPdv.*flag = granted;
    usuario.ativo = ativo;
    return usuario;
}

TEST(UserPolicies, eachPolicyPassesAnActiveUserExactlyWhenItsOwnFlagIsOn) {
    for (const PolicyCase &p : flagPolicies()) {
        const auto policy = p.make();
        // granted and others vary independently. With granted=false and others=true, a policy that
        // reads a neighbouring flag wrongly passes; with the values swapped it wrongly refuses.
        for (const bool granted : {false, true}) {
            for (const bool others : {false, true}) {
                for (const bool ativo : {false, true}) {
                    const UsuarioPdvEntity usuario = usuarioCom(p.flag, granted, others, ativo);
                    // checkPermission looks at the flag alone, while check also needs an active
                    // user: for granted=true and ativo=false the first gives true and the second
                    // false.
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
    // A line not stored before passes without the flag (first row), a stored one fails without it
    // (fourth), and an inactive user fails even where the flag is not needed (fifth).
    const Case cases[] = {
        {false, false, true, true},  {false, true, true, true},    {true, true, true, true},
        {true, false, true, false},  {false, false, false, false}, {true, true, false, false},
    };
    for (const Case &c : cases) {
        const CanCancelarProdutoPolicy policy(test::linha({.lancadoPreviamente = c.lancadoPreviamente}));
        // The other flags are all on, so a refusal shows that none of them, removerProdutoLancado
        // included, stands in for cancelarProduto.
        UsuarioPdvEntity usuario = usuarioCom(&PerfilPdvEntity::cancelarProduto, c.cancelarProduto, true, c.ativo);
        EXPECT_EQ(policy.check(usuario), c.passes) << "previamente=" << c.lancadoPreviamente
                                                   << " cancelarProduto=" << c.cancelarProduto
                                                   << " ativo=" << c.ativo;
    }
}

} // namespace
} // namespace pdv
