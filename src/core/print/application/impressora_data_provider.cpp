/*
 * Hands printer reads and updates straight to the shared repository, returning its task without
 * awaiting it, so results and failures reach the caller unchanged.
 */
#include "core/print/application/impressora_data_provider.h"

#include "core/configuracoes/domain/ports/impressoras_repository_contract.h"

namespace pdv {

// The repository must not be null: every method dereferences it without a check.
ImpressoraDataProvider::ImpressoraDataProvider(std::shared_ptr<ImpressorasRepositoryContract> repository)
    : m_repository(std::move(repository)) {}

QCoro::Task<ReadList<ImpressoraEntity>> ImpressoraDataProvider::getAll(std::optional<QString> produtoId) const {
    return m_repository->findManyImpressoras(std::move(produtoId));
}

QCoro::Task<> ImpressoraDataProvider::update(ImpressoraEntity impressora) const {
    return m_repository->updateImpressora(std::move(impressora));
}

QCoro::Task<ImpressoraEntity> ImpressoraDataProvider::getByIdentifier(QString id) const {
    return m_repository->getImpressoraByIdentifier(std::move(id));
}

} // namespace pdv
