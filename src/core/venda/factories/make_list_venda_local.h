#pragma once

#include <memory>

namespace pdv {

class AppDatabaseSource;
class ListVendasLocalUseCase;

/// The history over a new local sale repository; the database service's StateError while no database is
/// open.
[[nodiscard]] std::shared_ptr<ListVendasLocalUseCase> makeListVendasUseCase(const AppDatabaseSource &databases);

} // namespace pdv
