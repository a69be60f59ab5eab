#pragma once

#include "core/pessoa/domain/policies/user_policy_port.h"
#include "core/venda/domain/entities/produto_lancado_entity.h"

namespace pdv {

/// A policy that reads one flag of the user's profile.
class ProfileFlagPolicy : public UserPolicy {
public:
    [[nodiscard]] bool checkPermission(const UsuarioPdvEntity &usuario) const override;

protected:
    explicit ProfileFlagPolicy(bool PerfilPdvEntity::*flag) : m_flag(flag) {}

private:
    bool PerfilPdvEntity::*m_flag;
};

/// Cancelling a sale.
class CanCancelarVendaPolicy final : public ProfileFlagPolicy {
public:
    CanCancelarVendaPolicy();
};

/// Setting or removing a line's discount.
class CanAplicarDescontoProdutoPolicy final : public ProfileFlagPolicy {
public:
    CanAplicarDescontoProdutoPolicy();
};

/// Setting or removing the sale's discount.
class CanAplicarDescontoVendaPolicy final : public ProfileFlagPolicy {
public:
    CanAplicarDescontoVendaPolicy();
};

/// Setting or removing a line's increase.
class CanAplicarAcrescimoProdutoPolicy final : public ProfileFlagPolicy {
public:
    CanAplicarAcrescimoProdutoPolicy();
};

/// Setting or removing the sale's increase.
class CanAplicarAcrescimoVendaPolicy final : public ProfileFlagPolicy {
public:
    CanAplicarAcrescimoVendaPolicy();
};

/// Cancelling a payment.
class CanRemoverPagamentoPolicy final : public ProfileFlagPolicy {
public:
    CanRemoverPagamentoPolicy();
};

/// Reprinting an order ticket.
class CanReimprimirPolicy final : public ProfileFlagPolicy {
public:
    CanReimprimirPolicy();
};

/// Opening the overview.
class CanAcessoVisaoGeralPolicy final : public ProfileFlagPolicy {
public:
    CanAcessoVisaoGeralPolicy();
};

/// Opening the sales history.
class CanAcessoHistoricoPolicy final : public ProfileFlagPolicy {
public:
    CanAcessoHistoricoPolicy();
};

/// Opening table sales from the home page.
class CanAcessoMesaPolicy final : public ProfileFlagPolicy {
public:
    CanAcessoMesaPolicy();
};

/// Opening counter sales from the home page.
class CanAcessoBalcaoPolicy final : public ProfileFlagPolicy {
public:
    CanAcessoBalcaoPolicy();
};

/// Opening the configuration page from the home page.
class CanAcessoConfiguracoesPolicy final : public ProfileFlagPolicy {
public:
    CanAcessoConfiguracoesPolicy();
};

/// The menu registrations: products, product groups, complement groups, complements.
class CanCrudCardapioPolicy final : public ProfileFlagPolicy {
public:
    CanCrudCardapioPolicy();
};

/// The terminal-user registration.
class CanCrudUsuarioPolicy final : public ProfileFlagPolicy {
public:
    CanCrudUsuarioPolicy();
};

/// The client registration.
class CanCrudClientePolicy final : public ProfileFlagPolicy {
public:
    CanCrudClientePolicy();
};

/// The cash-register screen.
class CanEncerrarCaixaPolicy final : public ProfileFlagPolicy {
public:
    CanEncerrarCaixaPolicy();
};

/// Adding a fee to a sale.
class CanLancarTaxaPolicy final : public ProfileFlagPolicy {
public:
    CanLancarTaxaPolicy();
};

/// Removing a fee from a sale.
class CanRemoverTaxaPolicy final : public ProfileFlagPolicy {
public:
    CanRemoverTaxaPolicy();
};

/// Removing one launched line: only a line stored before needs the profile's cancelarProduto; a line
/// launched in this edit may be taken back by anyone active.
class CanCancelarProdutoPolicy final : public UserPolicy {
public:
    explicit CanCancelarProdutoPolicy(ProdutoLancadoEntity linha) : m_linha(std::move(linha)) {}

    [[nodiscard]] bool checkPermission(const UsuarioPdvEntity &usuario) const override;
    [[nodiscard]] const ProdutoLancadoEntity &linha() const noexcept { return m_linha; }

private:
    ProdutoLancadoEntity m_linha;
};

} // namespace pdv
