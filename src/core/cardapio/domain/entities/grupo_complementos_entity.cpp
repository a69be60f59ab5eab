/*
 * Turns a complement group into its screen record, with the complements converted one by one.
 */
#include "core/cardapio/domain/entities/grupo_complementos_entity.h"

#include "backend/schema/structs/menu_structs.h"

namespace pdv {

GrupoComplementosEntityStruct GrupoComplementosEntity::toStruct() const {
    // Keeps the order of complementos, so the screen lists them as the repository sorted them. A
    // group without complements passes an empty list.
    std::vector<ComplementoEntityStruct> itens;
    itens.reserve(complementos.size());
    for (const auto &complemento : complementos) itens.push_back(complemento.toStruct());
    return GrupoComplementosEntityStruct({
        .id = id,
        .nome = nome,
        .obrigatorio = obrigatorio,
        .qtdMinina = qtdMinima,   // the screens' record spells the key this way
        .qtdMaxima = qtdMaxima,
        .ordem = ordem,
        .ativo = ativo,
        .complementos = std::move(itens),
    });
}

} // namespace pdv
