#pragma once

#include <memory>

namespace pdv {

class AppDatabaseSource;
class ImpressoraDataProvider;

/// A printer provider over a new configuration repository on the open database and the session's company;
/// StateError "DbServices não foi inicializado. Chame initialize() primeiro." while none is open.
[[nodiscard]] std::shared_ptr<ImpressoraDataProvider> makeImpressoraDataProvider(const AppDatabaseSource &databases);

} // namespace pdv
