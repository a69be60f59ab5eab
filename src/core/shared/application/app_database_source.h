#pragma once

#include <memory>

namespace pdv {

class AppDatabase;

/// The part of the database service that hands out the open local database.
class AppDatabaseSource {
public:
    virtual ~AppDatabaseSource() = default;
    /// Whether the service has been set up.
    [[nodiscard]] virtual bool isInitialized() const = 0;
    /// The open database; StateError "DbServices não foi inicializado. Chame initialize() primeiro."
    /// when there is none.
    [[nodiscard]] virtual std::shared_ptr<AppDatabase> appDb() const = 0;
};

} // namespace pdv
