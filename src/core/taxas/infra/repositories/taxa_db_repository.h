#pragma once

#include "core/taxas/domain/ports/taxa_repository.h"

#include <QString>

#include <functional>
#include <memory>

namespace pdv {

class AppDatabase;

/// The fee catalogue over the local database, for the session's company and terminal (asked at each
/// read, so a read before the terminal context is loaded fails with the context's error).
class TaxaDbRepository final : public TaxaRepository {
public:
    using IdSource = std::function<QString()>;

    TaxaDbRepository(std::shared_ptr<AppDatabase> database, IdSource empresaId, IdSource terminalId);

    [[nodiscard]] QCoro::Task<std::vector<TaxaEntity>> findManyTaxas(bool ativo,
                                                                   std::optional<bool> automatico) override;

private:
    std::shared_ptr<AppDatabase> m_db;
    IdSource m_empresaId;
    IdSource m_terminalId;
};

} // namespace pdv
