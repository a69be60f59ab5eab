#pragma once

#include "core/pagamento/domain/entities/meio_pagamento_entity.h"

#include <QString>

#include <vector>

namespace pdv {

class PerfilPdvEntityStruct;

/// A terminal user's profile: the permission flags that the policies read and the payment means its
/// users may take.
struct PerfilPdvEntity {
    QString id{};
    QString role{};
    std::vector<MeioPagamentoEntity> acessoMeiosPagamento{};
    bool cancelarVenda = false;
    bool cancelarProduto = false;
    bool exigirMotivoCancelamento = true;
    bool aplicarDescontoProduto = false;
    bool aplicarDescontoVenda = false;
    bool aplicarAcrescimoProduto = false;
    bool aplicarAcrescimoVenda = false;
    bool removerProdutoLancado = false;
    bool removerPagamento = false;
    bool reimprimir = false;
    bool acessoVisaoGeral = false;
    bool acessoHistorico = false;
    bool acessoMesa = false;
    bool acessoBalcao = false;
    bool acessoConfiguracoes = false;
    bool crudCardapio = false;
    bool crudUsuario = false;
    bool crudCliente = false;
    bool encerrarCaixa = false;
    bool lancarTaxa = false;
    bool removerTaxa = false;

    /// Every field under its own key; the means through their own toStruct.
    [[nodiscard]] PerfilPdvEntityStruct toStruct() const;
    /// Texts empty and flags false when absent, but exigirMotivoCancelamento true. A means that does not
    /// convert is left out and the others kept: a screen's record must not lose the whole profile over one
    /// means the terminal does not know.
    [[nodiscard]] static PerfilPdvEntity fromStruct(const PerfilPdvEntityStruct &data);
};

} // namespace pdv
