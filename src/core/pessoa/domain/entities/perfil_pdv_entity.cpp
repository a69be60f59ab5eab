/*
 * Converts a terminal profile to and from its schema record. The flags are copied one by one under
 * the same names, while the payment means go through their own entity's conversion in both
 * directions. Writing lets a failure pass to the caller; reading tolerates means that cannot be
 * converted, so a profile that was read and written again may hold fewer means than the record it
 * came from.
 */
#include "core/pessoa/domain/entities/perfil_pdv_entity.h"

#include "backend/schema/structs/meio_pagamento_structs.h"
#include "backend/schema/structs/pessoa_structs.h"
#include "shared/errors/errors.h"

namespace pdv {

PerfilPdvEntityStruct PerfilPdvEntity::toStruct() const {
    std::vector<MeioPagamentoEntityStruct> meios;
    meios.reserve(acessoMeiosPagamento.size());
    for (const MeioPagamentoEntity &meio : acessoMeiosPagamento) meios.push_back(meio.toStruct());
    // A new flag has to be added here, in fromStruct and in the entity. One forgotten in
    // fromStruct would silently keep its member default, which is false except for
    // exigirMotivoCancelamento.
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

PerfilPdvEntity PerfilPdvEntity::fromStruct(const PerfilPdvEntityStruct &data) {
    std::vector<MeioPagamentoEntity> meios;
    for (const MeioPagamentoEntityStruct &meio : data.acessoMeiosPagamento()) {
        try {
            // The try sits inside the loop so that a failure costs one element: with three means
            // of which the second raises a PdvError, the first and third are kept in their order.
            // An exception of another type still leaves fromStruct and no profile is returned.
            meios.push_back(MeioPagamentoEntity::fromStruct(meio));
        } catch (const PdvError &) {
            // Dropped: see the declaration.
        }
    }
    return PerfilPdvEntity{
        .id = data.id(),
        .role = data.role(),
        .acessoMeiosPagamento = std::move(meios),
        .cancelarVenda = data.cancelarVenda(),
        .cancelarProduto = data.cancelarProduto(),
        .exigirMotivoCancelamento = data.exigirMotivoCancelamento(),
        .aplicarDescontoProduto = data.aplicarDescontoProduto(),
        .aplicarDescontoVenda = data.aplicarDescontoVenda(),
        .aplicarAcrescimoProduto = data.aplicarAcrescimoProduto(),
        .aplicarAcrescimoVenda = data.aplicarAcrescimoVenda(),
        .removerProdutoLancado = data.removerProdutoLancado(),
        .removerPagamento = data.removerPagamento(),
        .reimprimir = data.reimprimir(),
        .acessoVisaoGeral = data.acessoVisaoGeral(),
        .acessoHistorico = data.acessoHistorico(),
        .acessoMesa = data.acessoMesa(),
        .acessoBalcao = data.acessoBalcao(),
        .acessoConfiguracoes = data.acessoConfiguracoes(),
        .crudCardapio = data.crudCardapio(),
        .crudUsuario = data.crudUsuario(),
        .crudCliente = data.crudCliente(),
        .encerrarCaixa = data.encerrarCaixa(),
        .lancarTaxa = data.lancarTaxa(),
        .removerTaxa = data.removerTaxa(),
    };
}

} // namespace pdv
