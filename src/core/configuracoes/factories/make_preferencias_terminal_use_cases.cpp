/*
 * Wires the preferences use cases to their repository. Each call builds new objects and keeps no
 * reference to them, so their lifetime is up to the caller.
 */
#include "core/configuracoes/factories/make_preferencias_terminal_use_cases.h"

#include "core/configuracoes/application/count_items_cadastrados_use_case.h"
#include "core/configuracoes/application/get_preferencias_terminal_use_case.h"
#include "core/configuracoes/application/preferencias_terminal_use_cases.h"
#include "core/configuracoes/factories/make_configuracoes_repository.h"

namespace pdv {

std::shared_ptr<GetPreferenciasTerminalUseCase> makeGetPreferenciasTerminal(const AppDatabaseSource &databases) {
    return std::make_shared<GetPreferenciasTerminalUseCase>(makeConfiguracoesRepository(databases));
}

std::shared_ptr<UpsertPreferenciasTerminalUseCase> makeUpsertPreferenciasTerminal(const AppDatabaseSource &databases) {
    // Made once and shared, so the upsert's look for a row and the create or update that follows
    // work on the same database and company id, even if the session changes between two factory
    // calls.
    const auto configuracoes = makeConfiguracoesRepository(databases);
    return std::make_shared<UpsertPreferenciasTerminalUseCase>(
        configuracoes, std::make_shared<CreatePreferenciasTerminalUseCase>(configuracoes),
        std::make_shared<UpdatePreferenciasTerminalUseCase>(configuracoes));
}

std::shared_ptr<CountItemsCadastradosUseCase> makeCountItemsCadastrados(const AppDatabaseSource &databases) {
    return std::make_shared<CountItemsCadastradosUseCase>(makeConfiguracoesRepository(databases));
}

} // namespace pdv
