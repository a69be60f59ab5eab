#pragma once

#include "core/cardapio/domain/ports/cardapio_repository_contract.h"

#include <memory>

namespace pdv {

/// The menu's product groups for the group lists. Forwards to the menu repository unchanged.
class GrupoProdutoDataProvider {
public:
    explicit GrupoProdutoDataProvider(std::shared_ptr<CardapioRepositoryContract> repository);

    [[nodiscard]] QCoro::Task<ReadList<GrupoProdutoEntity>>
    getAll(std::optional<bool> ativo, std::optional<bool> comProdutos, QString search) const;

private:
    std::shared_ptr<CardapioRepositoryContract> m_repository;
};

} // namespace pdv
