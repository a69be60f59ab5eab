#pragma once

#include <memory>

namespace pdv {

class AppDatabaseSource;
class GrupoComplementosDataProvider;

/// A new provider over a new menu repository over the open database; the database service's
/// StateError "DbServices não foi inicializado. Chame initialize() primeiro." while none is open.
[[nodiscard]] std::shared_ptr<GrupoComplementosDataProvider> makeGrupoComplementosDataProvider(const AppDatabaseSource &databases);

} // namespace pdv
