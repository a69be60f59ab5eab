#pragma once

#include <memory>

namespace pdv {

class AppDatabaseSource;
class PerfilPdvDataProvider;
class PessoasDbRepository;
class UsuarioPdvDataProvider;

// Each builds its object afresh over the open database; while none is open the database service's
// StateError "DbServices não foi inicializado. Chame initialize() primeiro." passes through.

/// A new people repository (the payment repository reads the users of payments through it).
[[nodiscard]] std::shared_ptr<PessoasDbRepository> makePessoaRepository(const AppDatabaseSource &databases);
/// A new users provider over a new repository.
[[nodiscard]] std::shared_ptr<UsuarioPdvDataProvider> makeUsuarioPdvDataProvider(const AppDatabaseSource &databases);
/// A new profiles provider over a new repository.
[[nodiscard]] std::shared_ptr<PerfilPdvDataProvider> makePerfilPdvDataProvider(const AppDatabaseSource &databases);

} // namespace pdv
