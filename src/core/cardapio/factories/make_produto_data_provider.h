#pragma once

#include <memory>

namespace pdv {

class AppDatabaseSource;
class ProdutoDataProvider;

/// A new provider over a new menu repository over the open database; the database service's
/// StateError "DbServices não foi inicializado. Chame initialize() primeiro." while none is open.
[[nodiscard]] std::shared_ptr<ProdutoDataProvider> makeProdutoDataProvider(const AppDatabaseSource &databases);

} // namespace pdv
