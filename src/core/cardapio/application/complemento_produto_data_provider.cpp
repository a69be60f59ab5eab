/*
 * Passes the complement search and filter on by move and returns the repository's own task, with
 * no coroutine here. The repository must not be null: getAll dereferences it unchecked.
 */
#include "core/cardapio/application/complemento_produto_data_provider.h"

namespace pdv {

ComplementoProdutoDataProvider::ComplementoProdutoDataProvider(std::shared_ptr<CardapioRepositoryContract> repository)
    : m_repository(std::move(repository)) {}

QCoro::Task<ReadList<ComplementoProdutoEntity>>
ComplementoProdutoDataProvider::getAll(std::optional<QString> search, ComplementosFilterOptions filter) const {
    return m_repository->findManyComplementosProdutos(std::move(search), std::move(filter));
}

} // namespace pdv
