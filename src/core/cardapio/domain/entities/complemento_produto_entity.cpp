#include "core/cardapio/domain/entities/complemento_produto_entity.h"

#include "backend/schema/structs/menu_structs.h"

namespace pdv {

ComplementoEntityStruct ComplementoProdutoEntity::toStruct() const {
    std::optional<QDateTime> exclusao;
    if (dataExclusao) exclusao = dataExclusao->toLocalTime();
    return ComplementoEntityStruct({
        .id = id,
        .nome = nome,
        .descricao = descricao,
        .valor = valor,
        .tipoImpactoPreco = tipoImpactoPreco,
        .ativo = ativo,
        .dataCriacao = dataCriacao.toLocalTime(),
        .dataAtualizacao = dataAtualizacao.toLocalTime(),
        .dataExclusao = exclusao,
    });
}

} // namespace pdv
