#pragma once

#include "core/cardapio/domain/entities/complemento_produto_entity.h"
#include "core/cardapio/domain/entities/grupo_complementos_entity.h"
#include "core/cardapio/domain/entities/grupo_produto_entity.h"
#include "core/cardapio/domain/entities/produto_entity.h"
#include "core/shared/domain/cardapio_filter_options.h"
#include "shared/helpers/read_list.h"

#include <QString>
#include <qcorotask.h>

#include <optional>
#include <vector>

namespace pdv {

/// Where the menu is read from. A search applies when its text is not blank; it matches the text
/// anywhere in a name, "%" and "_" as themselves.
class CardapioRepositoryContract {
public:
    virtual ~CardapioRepositoryContract() = default;

    /// Products with their group's name, by ordem; by name when a complement group filters them (a
    /// product linked twice to that group comes twice). The search also matches part of the EAN code.
    [[nodiscard]] virtual QCoro::Task<ReadList<ProdutoEntity>> findManyProdutos(std::optional<QString> search,
                                                                                 ProdutoFilterOptions filter) = 0;
    /// Product groups by ordem; with comProdutos true only those that hold at least one product, of any state.
    [[nodiscard]] virtual QCoro::Task<ReadList<GrupoProdutoEntity>>
    findManyGruposProdutos(std::optional<bool> ativo, std::optional<bool> comProdutos, QString search) = 0;
    /// Complements by name, of one complement group or (empty group) of all.
    [[nodiscard]] virtual QCoro::Task<ReadList<ComplementoProdutoEntity>>
    findManyComplementosProdutos(std::optional<QString> search, ComplementosFilterOptions filter) = 0;
    /// Complement groups by name, each with its complements by name. With ativo true only active
    /// complements are taken and a group left without any is left out.
    [[nodiscard]] virtual QCoro::Task<ReadList<GrupoComplementosEntity>>
    findManyGruposComplementos(QString search, GrupoComplementosFilterOptions filter) = 0;
    /// The group with all its complements, inactive ones too; NotFoundDomainError "Grupo de complementos
    /// não encontrado" when there is none, UnreadableRecordError when its row can't be read.
    [[nodiscard]] virtual QCoro::Task<GrupoComplementosEntity> getGrupoComplementosById(QString id) = 0;
};

} // namespace pdv
