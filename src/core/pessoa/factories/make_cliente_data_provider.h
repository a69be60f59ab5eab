#pragma once

#include <memory>

namespace pdv {

class AppDatabaseSource;
class ClienteDataProvider;

/// A new provider over a new client repository over the open database; the database service's
/// StateError "DbServices não foi inicializado. Chame initialize() primeiro." while none is open.
[[nodiscard]] std::shared_ptr<ClienteDataProvider> makeClienteDataProvider(const AppDatabaseSource &databases);

} // namespace pdv
