/*
 * Relays the product query to the shared repository, whose task is returned without being awaited
 * here. The arguments are moved, so the repository call owns them.
 */
#include "core/cardapio/application/produto_data_provider.h"

namespace pdv {

ProdutoDataProvider::ProdutoDataProvider(std::shared_ptr<CardapioRepositoryContract> repository)
    : m_repository(std::move(repository)) {}

QCoro::Task<ReadList<ProdutoEntity>> ProdutoDataProvider::getAll(std::optional<QString> search,
                                                                    ProdutoFilterOptions filter) const {
    return m_repository->findManyProdutos(std::move(search), std::move(filter));
}

} // namespace pdv
