#pragma once

#include <memory>

namespace pdv {

class AppDatabaseSource;
class TaxaDbRepository;

/// A new fee repository over the open database, for the session's company (getEmpresaId) and the
/// loaded terminal context's terminal; the database service's StateError "DbServices não foi
/// inicializado. Chame initialize() primeiro." while none is open.
[[nodiscard]] std::shared_ptr<TaxaDbRepository> makeTaxaRepository(const AppDatabaseSource &databases);

} // namespace pdv
