#pragma once

#include "core/cardapio/domain/entities/complemento_produto_entity.h"

#include <QString>

#include <vector>

namespace pdv {

class GrupoComplementosEntityStruct;

/// A complement group of the menu with its complements; qtdMaxima bounds the units a line may take
/// through it.
struct GrupoComplementosEntity {
    QString id{};
    QString nome{};
    bool obrigatorio = false;
    int qtdMinima = 0;
    int qtdMaxima = 0;   // 0: no maximum
    int ordem = 0;
    bool ativo = false;
    std::vector<ComplementoProdutoEntity> complementos{};

    /// Every field under its own key (qtdMinima under "qtdMinina"), each complement through its own toStruct.
    [[nodiscard]] GrupoComplementosEntityStruct toStruct() const;
};

} // namespace pdv
