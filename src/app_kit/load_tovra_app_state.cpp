/*
 * Fills TovraAppState from the local database and hands out the functions that read it.
 * loadTovraAppState builds the two repositories, picks a platform discovery and awaits the
 * initialisation; the reads are meant for after that, and isLoaded tells whether it has happened.
 */
#include "app_kit/load_tovra_app_state.h"

#include "core/configuracoes/factories/make_configuracoes_repository.h"
#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"
#include "core/empresa/repositories/empresa_db_repository.h"
#include "core/shared/application/app_database_source.h"
#include "infrastructure/platform/platform_channels.h"
#include "shared/log/log_service.h"

namespace pdv {

namespace {
QCoro::Task<PlataformOptions> discoverOnThisMachine() { return discoverPlataform(defaultPlatformChannels()); }
} // namespace

QCoro::Task<> loadTovraAppState(const AppDatabaseSource &databases, TovraAppState::PlataformDiscovery discover) {
    // Checked before the repositories are built, so a repeated call does not touch the database.
    if (TovraAppState::isInitialized()) co_return;
    std::shared_ptr<ConfiguracoesDbRepository> configuracoes = makeConfiguracoesRepository(databases);
    auto empresas = std::make_shared<EmpresaDbRepository>(databases.appDb());
    LogService::i(QStringLiteral("(loadTovraAppState) Carregando o contexto do terminal"));
    // An empty function means the caller chose no discovery, so this machine's channels are used.
    if (!discover) discover = &discoverOnThisMachine;
    QCoro::Task<> loading = TovraAppState::init(std::move(configuracoes), std::move(empresas), std::move(discover));
    co_await std::move(loading);
}

TerminalContextReads loadedTerminalContext() {
    // Functions are handed over, not values, so a later read sees the state of that moment.
    return {.isLoaded = &TovraAppState::isInitialized,
            .nomeEmpresa = &TovraAppState::nomeEmpresa,
            .terminalId = &TovraAppState::terminalId,
            .codigoTerminal = &TovraAppState::codigoTerminal,
            .compartilharMesas = &TovraAppState::compartilharMesas,
            .isFiscalAtivo = &TovraAppState::isFiscalAtivo,
            .leitorHabilitado = &TovraAppState::leitorHabilitado};
}

} // namespace pdv
