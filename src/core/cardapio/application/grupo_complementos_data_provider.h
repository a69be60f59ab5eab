#pragma once

#include "core/cardapio/domain/ports/cardapio_repository_contract.h"

#include <memory>

namespace pdv {

/// The menu's complement groups, each with its complements. Forwards to the menu repository unchanged.
class GrupoComplementosDataProvider {
public:
    explicit GrupoComplementosDataProvider(std::shared_ptr<CardapioRepositoryContract> repository);

    [[nodiscard]] QCoro::Task<ReadList<GrupoComplementosEntity>> getAll(QString search,
                                                                           GrupoComplementosFilterOptions filter) const;

private:
    std::shared_ptr<CardapioRepositoryContract> m_repository;
};

} // namespace pdv
