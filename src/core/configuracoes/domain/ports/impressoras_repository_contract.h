#pragma once

#include "core/print/domain/entities/impressora_entity.h"
#include "shared/helpers/read_list.h"

#include <QString>
#include <qcorotask.h>

#include <optional>
#include <vector>

namespace pdv {

/// The terminal's printers, each with this terminal's settings of it.
class ImpressorasRepositoryContract {
public:
    virtual ~ImpressorasRepositoryContract() = default;

    /// Every printer in order of creation; with a product id that is not empty, only the active printers
    /// mapped to that product.
    [[nodiscard]] virtual QCoro::Task<ReadList<ImpressoraEntity>>
    findManyImpressoras(std::optional<QString> produtoId = std::nullopt) = 0;
    /// The printer, active or not; NotFoundDomainError "Impressora not found".
    [[nodiscard]] virtual QCoro::Task<ImpressoraEntity> getImpressoraByIdentifier(QString id) = 0;
    /// Writes the printer's settings (model, active, connection type, token mode, order number, address,
    /// port, Windows name); NotFoundDomainError "Impressora not found" when it has none.
    [[nodiscard]] virtual QCoro::Task<> updateImpressora(ImpressoraEntity impressora) = 0;
};

} // namespace pdv
