#pragma once

#include <memory>

namespace pdv {

class AppDatabaseSource;
class ConfiguracoesDbRepository;

/// The configuration repository over the open database and the session's company id; the database
/// service's StateError while the database is closed.
[[nodiscard]] std::shared_ptr<ConfiguracoesDbRepository> makeConfiguracoesRepository(const AppDatabaseSource &databases);

} // namespace pdv
