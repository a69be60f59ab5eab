#include "core/pessoa/domain/entities/perfil_pdv_entity.h"

#include "backend/schema/structs/meio_pagamento_structs.h"
#include "backend/schema/structs/pessoa_structs.h"

namespace pdv {

PerfilPdvEntityStruct PerfilPdvEntity::toStruct() const {
    std::vector<MeioPagamentoEntityStruct> meios;
    meios.reserve(acessoMeiosPagamento.size());
    for (const MeioPagamentoEntity &meio : acessoMeiosPagamento) meios.push_back(meio.toStruct());
    return PerfilPdvEntityStruct({
        .id = id,
        .role = role,
        .acessoMeiosPagamento = std::move(meios),
        .cancelarVenda = cancelarVenda,
        .cancelarProduto = cancelarProduto,
        .exigirMotivoCancelamento = exigirMotivoCancelamento,
        .aplicarDescontoProduto = aplicarDescontoProduto,
        .aplicarDescontoVenda = aplicarDescontoVenda,
        .aplicarAcrescimoProduto = aplicarAcrescimoProduto,
        .aplicarAcrescimoVenda = aplicarAcrescimoVenda,
        .removerProdutoLancado = removerProdutoLancado,
        .removerPagamento = removerPagamento,
        .reimprimir = reimprimir,
        .acessoVisaoGeral = acessoVisaoGeral,
        .acessoHistorico = acessoHistorico,
        .acessoMesa = acessoMesa,
        .acessoBalcao = acessoBalcao,
        .acessoConfiguracoes = acessoConfiguracoes,
        .crudCardapio = crudCardapio,
        .crudUsuario = crudUsuario,
        .crudCliente = crudCliente,
        .encerrarCaixa = encerrarCaixa,
        .lancarTaxa = lancarTaxa,
        .removerTaxa = removerTaxa,
    });
}

} // namespace pdv
