/*
 * Converts a complement to and from its screen record. Going out, the dates are shifted to local
 * time; coming back they are taken as they stand, so a round trip keeps the instant but does not
 * restore a UTC date to UTC.
 */
#include "core/cardapio/domain/entities/complemento_produto_entity.h"

#include "backend/schema/structs/menu_structs.h"
#include "shared/errors/errors.h"

namespace pdv {

ComplementoEntityStruct ComplementoProdutoEntity::toStruct() const {
    // Built apart from the initialiser because an unset dataExclusao has no date to convert and
    // must stay unset.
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

ComplementoProdutoEntity ComplementoProdutoEntity::fromStruct(const ComplementoEntityStruct &complemento) {
    // Both required dates are tested before the return below dereferences them. With both absent,
    // the error names dataCriacao.
    if (!complemento.dataCriacao()) {
        throw MissingFieldError(QStringLiteral("ComplementoEntityStruct sem dataCriacao"));
    }
    if (!complemento.dataAtualizacao()) {
        throw MissingFieldError(QStringLiteral("ComplementoEntityStruct sem dataAtualizacao"));
    }
    return ComplementoProdutoEntity{
        .id = complemento.id(),
        .nome = complemento.nome(),
        .descricao = complemento.descricao(),
        .valor = complemento.valor(),
        .tipoImpactoPreco = complemento.tipoImpactoPreco(),
        .ativo = complemento.ativo(),
        .dataCriacao = *complemento.dataCriacao(),
        .dataAtualizacao = *complemento.dataAtualizacao(),
        .dataExclusao = complemento.dataExclusao(),
    };
}

} // namespace pdv
