#include "core/shared/cache/tovra_app_state.h"

#include "core/configuracoes/domain/ports/configuracoes_repository_contract.h"
#include "core/empresa/ports/empresa_repository.h"
#include "shared/errors/errors.h"

#include <QFuture>
#include <QPromise>
#include <qcorofuture.h>

#include <optional>
#include <vector>

namespace pdv {

namespace {

const QString kNotInitiated = QStringLiteral("Tovra app state não foi iniciado corretamente");

// Finished when a watch delivers its first preferences, or when logout ends the wait.
struct FirstPreferences {
    QPromise<void> promise;
    bool done = false;

    void finish() {
        if (done) return;
        done = true;
        promise.finish();
    }
};

struct State {
    bool initialised = false;
    QString terminalId;
    QString codigoTerminal;
    QString empresaId;
    QString nomeEmpresa;
    PlataformOptions plataform = PlataformOptions::Unkown;
    std::optional<PreferenciasTerminalEntity> latest;
    // One per init; a second init made while the first waits adds its own.
    std::vector<Subscription> subscriptions;
    std::vector<std::shared_ptr<FirstPreferences>> waiting;
    // Counts logouts, so that an init overtaken by one does not mark the context loaded.
    quint64 session = 0;
};

State &state() {
    static State s;
    return s;
}

} // namespace

bool TovraAppState::isInitialized() { return state().initialised; }

void TovraAppState::ensureWasInitiated() {
    if (!state().initialised) throw ValidationDomainError(kNotInitiated);
}

QCoro::Task<> TovraAppState::init(std::shared_ptr<ConfiguracoesRepositoryContract> configuracoes,
                                  std::shared_ptr<EmpresaRepository> empresas, PlataformDiscovery discoverPlataform) {
    if (state().initialised) co_return;
    const quint64 session = state().session;
    QCoro::Task<TerminalEntity> readingTerminal = configuracoes->getTerminal();
    const TerminalEntity terminal = co_await std::move(readingTerminal);
    QCoro::Task<EmpresaEntity> readingEmpresa = empresas->getEmpresa();
    const EmpresaEntity empresa = co_await std::move(readingEmpresa);

    State &s = state();
    s.terminalId = terminal.id;
    s.codigoTerminal = terminal.codigoInterno;
    s.nomeEmpresa = empresa.nomeFantasia;
    s.empresaId = empresa.id;

    auto first = std::make_shared<FirstPreferences>();
    first->promise.start();
    s.waiting.push_back(first);
    const QFuture<void> arrived = first->promise.future();
    s.subscriptions.push_back(
        configuracoes->watchPreferenciasTerminal().listen([first](const PreferenciasTerminalEntity &preferencias) {
            state().latest = preferencias;
            first->finish();
        }));
    // Loaded before the first preferences, a sharing terminal would read sharing as off and keep a
    // shared table's sale on this machine alone.
    co_await arrived;
    std::erase(state().waiting, first);
    if (state().session != session) throw ValidationDomainError(kNotInitiated);

    QCoro::Task<PlataformOptions> discovering = discoverPlataform();
    const PlataformOptions plataform = co_await std::move(discovering);
    if (state().session != session) throw ValidationDomainError(kNotInitiated);
    state().plataform = plataform;
    state().initialised = true;
}

void TovraAppState::markNotLoaded() {
    State &s = state();
    s.initialised = false;
    s.latest.reset();
    ++s.session;
    s.subscriptions.clear();
    // An init still waiting for its first preferences learns of the logout instead of waiting forever.
    const auto waiting = std::exchange(s.waiting, {});
    for (const auto &first : waiting) first->finish();
}

QString TovraAppState::terminalId() {
    ensureWasInitiated();
    return state().terminalId;
}

QString TovraAppState::codigoTerminal() {
    ensureWasInitiated();
    return state().codigoTerminal;
}

QString TovraAppState::empresaId() {
    ensureWasInitiated();
    return state().empresaId;
}

QString TovraAppState::nomeEmpresa() {
    ensureWasInitiated();
    return state().nomeEmpresa;
}

PlataformOptions TovraAppState::currentPlataform() {
    ensureWasInitiated();
    return state().plataform;
}

bool TovraAppState::compartilharMesas() {
    ensureWasInitiated();
    return state().latest && state().latest->compartilharMesas;
}

bool TovraAppState::isFiscalAtivo() {
    ensureWasInitiated();
    return state().latest && state().latest->fiscalAtivo;
}

bool TovraAppState::leitorHabilitado() {
    ensureWasInitiated();
    return state().latest && state().latest->leitorHabilitado;
}

} // namespace pdv
