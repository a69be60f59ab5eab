#pragma once

#include "core/shared/application/app_database_source.h"
#include "database/local_db/app_database.h"
#include "shared/errors/errors.h"

#include <memory>

namespace pdv::test {

/// The database service with one database open, or with none (the service's own error then).
class FixedDatabaseSource final : public AppDatabaseSource {
public:
    explicit FixedDatabaseSource(std::shared_ptr<AppDatabase> db = {}) : m_db(std::move(db)) {}
    [[nodiscard]] bool isInitialized() const override { return m_db != nullptr; }
    [[nodiscard]] std::shared_ptr<AppDatabase> appDb() const override {
        if (!m_db) throw StateError(QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro."));
        return m_db;
    }

private:
    std::shared_ptr<AppDatabase> m_db;
};

} // namespace pdv::test
