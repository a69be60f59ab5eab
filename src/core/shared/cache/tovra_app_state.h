#pragma once

#include "shared/helpers/plataform_options.h"

#include <QString>
#include <qcorotask.h>

#include <functional>
#include <memory>

namespace pdv {

class ConfiguracoesRepositoryContract;
class EmpresaRepository;

/// Which terminal and company this session works for and how the terminal is set up, read once from the
/// local database after login and kept until logout. Every getter refuses with ValidationDomainError
/// "Tovra app state não foi iniciado corretamente" while the context is not loaded.
class TovraAppState {
public:
    using PlataformDiscovery = std::function<QCoro::Task<PlataformOptions>()>;

    /// Reads the terminal and the company, follows the preferences and asks the platform, then marks the
    /// context loaded. Does nothing when it is loaded already. A failure of either read reaches the caller
    /// with nothing stored.
    [[nodiscard]] static QCoro::Task<> init(std::shared_ptr<ConfiguracoesRepositoryContract> configuracoes,
                                            std::shared_ptr<EmpresaRepository> empresas,
                                            PlataformDiscovery discoverPlataform);
    [[nodiscard]] static bool isInitialized();
    /// At logout: the context is no longer loaded and stops following the preferences; the next init
    /// reads everything again.
    static void markNotLoaded();

    [[nodiscard]] static QString terminalId();
    [[nodiscard]] static QString codigoTerminal();
    [[nodiscard]] static QString empresaId();
    [[nodiscard]] static QString nomeEmpresa();
    [[nodiscard]] static PlataformOptions currentPlataform();
    /// The latest preferences received from the database.
    [[nodiscard]] static bool compartilharMesas();
    [[nodiscard]] static bool isFiscalAtivo();
    [[nodiscard]] static bool leitorHabilitado();

private:
    static void ensureWasInitiated();
};

} // namespace pdv
