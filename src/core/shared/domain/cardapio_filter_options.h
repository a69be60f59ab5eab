#pragma once

#include <QString>

#include <optional>

namespace pdv {

/// Filters of the local product query of the menu; an absent flag or empty text filters nothing.
struct ProdutoFilterOptions {
    std::optional<bool> ativo{};
    std::optional<bool> ativoLocal{};
    std::optional<QString> grupoProdutosId{};
    std::optional<QString> grupoComplementosId{};
    std::optional<QString> codigoEan{};
    /// One product by its id.
    std::optional<QString> id{};
};

/// Filters of the local complement query; the empty group means every complement.
struct ComplementosFilterOptions {
    QString grupoComplementosId{};
    std::optional<bool> ativo{};
};

/// Filters of the local complement-group query: an empty product means every group; ativo true also
/// hides inactive complements and leaves out the groups left without any.
struct GrupoComplementosFilterOptions {
    std::optional<QString> produtoId{};
    std::optional<bool> ativo{};
};

} // namespace pdv
