#pragma once

#include <memory>

namespace pdv {

class AppDatabaseSource;
class VendaDbRepository;

/// A new local sale repository over the open database, for the session's company (getEmpresaId, read now)
/// and the loaded terminal context's terminal; the database service's StateError "DbServices não foi
/// inicializado. Chame initialize() primeiro." while none is open.
[[nodiscard]] std::shared_ptr<VendaDbRepository> makeLocalVendaRepository(const AppDatabaseSource &databases);

} // namespace pdv
