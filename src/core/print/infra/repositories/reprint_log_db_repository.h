#pragma once

#include "core/print/domain/ports/reprint_log_repository.h"

#include <memory>

namespace pdv {

class AppDatabase;

/// The reprint_log table of this terminal's database.
class ReprintLogDbRepository final : public ReprintLogRepository {
public:
    explicit ReprintLogDbRepository(std::shared_ptr<AppDatabase> database);

    [[nodiscard]] QCoro::Task<> create(ReprintLogEntity log) override;
    /// No event asked for: nothing, without a query.
    [[nodiscard]] QCoro::Task<ReadList<ReprintLogEntity>> findMany(std::vector<QString> eventIds) override;
    [[nodiscard]] QCoro::Task<int> deleteForClosedVendas() override;

private:
    std::shared_ptr<AppDatabase> m_db;
};

} // namespace pdv
