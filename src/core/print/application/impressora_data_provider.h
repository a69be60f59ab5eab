#pragma once

#include "core/print/domain/entities/impressora_entity.h"
#include "shared/helpers/read_list.h"

#include <qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

namespace pdv {

class ImpressorasRepositoryContract;

/// The terminal's printers as the screens and the print use cases read and update them.
class ImpressoraDataProvider {
public:
    explicit ImpressoraDataProvider(std::shared_ptr<ImpressorasRepositoryContract> repository);

    /// Every printer in order of creation; with a product id that is not empty, the active ones mapped to it.
    [[nodiscard]] QCoro::Task<ReadList<ImpressoraEntity>>
    getAll(std::optional<QString> produtoId = std::nullopt) const;
    /// Writes this terminal's settings of the printer.
    [[nodiscard]] QCoro::Task<> update(ImpressoraEntity impressora) const;
    /// The printer; the repository's NotFoundDomainError when there is none.
    [[nodiscard]] QCoro::Task<ImpressoraEntity> getByIdentifier(QString id) const;

private:
    std::shared_ptr<ImpressorasRepositoryContract> m_repository;
};

}   // namespace pdv
