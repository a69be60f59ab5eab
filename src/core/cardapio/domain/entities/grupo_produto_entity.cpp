/*
 * Turns a product group into its screen record. The colour text is parsed anew on each call, so a
 * corHex that can't be parsed yields an exception and no record at all.
 */
#include "core/cardapio/domain/entities/grupo_produto_entity.h"

#include "backend/schema/structs/menu_structs.h"
#include "shared/helpers/convert_hex_to_color.h"

namespace pdv {

GrupoProdutoEntityStruct GrupoProdutoEntity::toStruct() const {
    return GrupoProdutoEntityStruct({
        .id = id,
        .nome = nome,
        .ativo = ativo,
        .ordem = ordem,
        .cor = ArgbColor{convertHexToColor(corHex)},
        .iconName = iconName,
        .ativoLocal = ativoLocal,
        .dataCriacao = dataCriacao.toLocalTime(),
        .dataAtualizacao = dataAtualizacao.toLocalTime(),
    });
}

} // namespace pdv
