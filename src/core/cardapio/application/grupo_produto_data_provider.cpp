/*
 * Relays the product group query to the shared repository. An unset ativo or comProdutos arrives
 * there still unset, not as false, which for ativo would be a filter.
 */
#include "core/cardapio/application/grupo_produto_data_provider.h"

namespace pdv {

GrupoProdutoDataProvider::GrupoProdutoDataProvider(std::shared_ptr<CardapioRepositoryContract> repository)
    : m_repository(std::move(repository)) {}

QCoro::Task<ReadList<GrupoProdutoEntity>>
GrupoProdutoDataProvider::getAll(std::optional<bool> ativo, std::optional<bool> comProdutos, QString search) const {
    return m_repository->findManyGruposProdutos(ativo, comProdutos, std::move(search));
}

} // namespace pdv
