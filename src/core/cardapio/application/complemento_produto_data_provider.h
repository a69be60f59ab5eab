#pragma once

#include "core/cardapio/domain/ports/cardapio_repository_contract.h"

#include <memory>

namespace pdv {

/// The menu's complements for the complement lists and a line's choosable complements. Forwards to the menu repository
/// unchanged.
class ComplementoProdutoDataProvider {
public:
    explicit ComplementoProdutoDataProvider(std::shared_ptr<CardapioRepositoryContract> repository);

    [[nodiscard]] QCoro::Task<ReadList<ComplementoProdutoEntity>> getAll(std::optional<QString> search,
                                                                            ComplementosFilterOptions filter) const;

private:
    std::shared_ptr<CardapioRepositoryContract> m_repository;
};

} // namespace pdv
