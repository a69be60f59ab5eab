#pragma once

#include "core/fiscal/application/ports/fiscal_repository.h"

#include <memory>

namespace pdv {

class AppDatabase;

/// The fiscal summaries over the local database; the history and statement screens make one with the open
/// database.
class FiscalDbRepository final : public FiscalRepository {
public:
    explicit FiscalDbRepository(std::shared_ptr<AppDatabase> database);

    /// One bound query for all the ids; rows without a sale id are skipped, and a date that does not parse
    /// makes that emission an error.
    [[nodiscard]] Stream<ResumosFiscaisPorVenda> watchResumoFiscalByVendaIds(QStringList vendaIds) override;

private:
    std::shared_ptr<AppDatabase> m_db;
};

} // namespace pdv
