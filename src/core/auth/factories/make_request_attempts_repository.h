#pragma once

#include <memory>

namespace pdv {

class AppDatabase;
class AppDatabaseSource;
class RequestAttemptsDbRepository;

[[nodiscard]] std::shared_ptr<RequestAttemptsDbRepository> makeRequestAttemptsDbRepository(std::shared_ptr<AppDatabase> database);
/// Over the open database; the database service's StateError while it is closed.
[[nodiscard]] std::shared_ptr<RequestAttemptsDbRepository> makeRequestAttemptsRepository(const AppDatabaseSource &databases);

} // namespace pdv
