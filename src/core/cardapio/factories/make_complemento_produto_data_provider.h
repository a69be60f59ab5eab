#pragma once

#include <memory>

namespace pdv {

class AppDatabaseSource;
class ComplementoProdutoDataProvider;

/// A new provider over a new menu repository over the open database; the database service's
/// StateError "DbServices não foi inicializado. Chame initialize() primeiro." while none is open.
[[nodiscard]] std::shared_ptr<ComplementoProdutoDataProvider> makeComplementoProdutoDataProvider(const AppDatabaseSource &databases);

} // namespace pdv
