/*
 * Moves the group search and filter into the repository call and returns that call's task
 * directly, so results and omission counts reach the caller as the repository made them.
 */
#include "core/cardapio/application/grupo_complementos_data_provider.h"

namespace pdv {

GrupoComplementosDataProvider::GrupoComplementosDataProvider(std::shared_ptr<CardapioRepositoryContract> repository)
    : m_repository(std::move(repository)) {}

QCoro::Task<ReadList<GrupoComplementosEntity>>
GrupoComplementosDataProvider::getAll(QString search, GrupoComplementosFilterOptions filter) const {
    return m_repository->findManyGruposComplementos(std::move(search), std::move(filter));
}

} // namespace pdv
