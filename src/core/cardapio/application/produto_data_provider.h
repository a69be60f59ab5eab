#pragma once

#include "core/cardapio/domain/ports/cardapio_repository_contract.h"

#include <memory>

namespace pdv {

/// The menu's products for the product lists and the EAN lookup. Forwards to the menu repository unchanged.
class ProdutoDataProvider {
public:
    explicit ProdutoDataProvider(std::shared_ptr<CardapioRepositoryContract> repository);

    [[nodiscard]] QCoro::Task<ReadList<ProdutoEntity>> getAll(std::optional<QString> search,
                                                                 ProdutoFilterOptions filter) const;

private:
    std::shared_ptr<CardapioRepositoryContract> m_repository;
};

} // namespace pdv
