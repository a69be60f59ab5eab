#pragma once

#include <memory>

namespace pdv {

class AppDatabaseSource;
class CountItemsCadastradosUseCase;
class GetPreferenciasTerminalUseCase;
class UpsertPreferenciasTerminalUseCase;

// Each over a configuration repository of its own from makeConfiguracoesRepository, so each fails like it
// while the database is closed.

[[nodiscard]] std::shared_ptr<GetPreferenciasTerminalUseCase> makeGetPreferenciasTerminal(const AppDatabaseSource &databases);
/// The upsert with its create and update, all three over one repository.
[[nodiscard]] std::shared_ptr<UpsertPreferenciasTerminalUseCase>
makeUpsertPreferenciasTerminal(const AppDatabaseSource &databases);
[[nodiscard]] std::shared_ptr<CountItemsCadastradosUseCase> makeCountItemsCadastrados(const AppDatabaseSource &databases);

} // namespace pdv
