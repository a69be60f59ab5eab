#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace pdv {

class ApiManager;
class AppDatabaseSource;
class ClientesGroup;
class ComplementoProdutoGroup;
class Clock;
class Connectivity;
class DialogHost;
class IPaymentService;
class GrupoDeComplementosGroup;
class GrupoDeProdutosGroup;
class ImpressorasGroup;
class Notifier;
class PasswordPrompter;
class PreferenciaisGroup;
class ProdutosGroup;
class Scheduler;
struct SessionServices;
class UsuarioPdvGroup;
class UsuarioPdvReader;

/// This terminal's context as loaded at the session's start, read at each call: who the terminal is and the
/// company's preferences as they last came down. Each read but `isLoaded` throws StateError while the context
/// is not loaded.
struct TerminalContextReads {
    std::function<bool()> isLoaded = {};
    std::function<QString()> nomeEmpresa = {};
    std::function<QString()> terminalId = {};
    std::function<QString()> codigoTerminal = {};
    std::function<bool()> compartilharMesas = {};
    std::function<bool()> isFiscalAtivo = {};
    std::function<bool()> leitorHabilitado = {};
};

/// The app's long-lived services that screens reach beyond the router. Whoever builds it keeps every
/// service alive for as long as a page may use it.
struct ScreenServices {
    const Clock &clock;
    Scheduler &scheduler;
    Notifier &notifier;
    PasswordPrompter &prompter;
    UsuarioPdvReader &usuarios;
    const AppDatabaseSource &databases;
    /// The terminal and its preferences; a screen that reads one refuses to be built while it is empty.
    TerminalContextReads terminal = {};
    /// The connectivity service's raw online flag now (checkInternet).
    std::function<bool()> checkInternet = {};
    /// The connectivity service itself, for the screens that follow it; StateError while none is published.
    std::function<Connectivity &()> connectivity = {};
    /// The session's bearer token, read at each call.
    std::function<QString()> authToken = {};
    /// The back office's base address; none: the environment's.
    std::optional<QString> backOfficeUrl = std::nullopt;
    std::function<GrupoDeComplementosGroup &()> gruposComplementos = {};
    /// The product groups' create and update.
    std::function<GrupoDeProdutosGroup &()> gruposProdutos = {};
    /// The products' create and update.
    std::function<ProdutosGroup &()> produtos = {};
    /// The colours and icons offered to product groups.
    std::function<PreferenciaisGroup &()> preferencias = {};
    /// The clients' create and update.
    std::function<ClientesGroup &()> clientes = {};
    /// The complements' create and update.
    std::function<ComplementoProdutoGroup &()> complementos = {};
    /// The terminal users' create and update.
    std::function<UsuarioPdvGroup &()> usuariosPdv = {};
    /// What the state and city lists are asked through; none: the app's request maker.
    std::function<ApiManager &()> localidades = {};
    /// The locality service's address; none: the environment's.
    std::optional<QString> localidadesUrl = std::nullopt;
    /// The printers' switch for this terminal.
    std::function<ImpressorasGroup &()> impressoras = {};
    /// The shared dialogs over the root window; null where no window is wired.
    DialogHost *dialogs = nullptr;
    /// The same databases as `databases`, for the sale actions that keep them past a screen's life.
    std::shared_ptr<const AppDatabaseSource> databaseSource = {};
    /// The acquirer service for card payments; empty: this terminal's own (makePaymentService).
    std::function<std::shared_ptr<IPaymentService>()> payments = {};
    /// Session validation, first access, logout and exit; none: onboarding and the home page show their
    /// placeholders.
    std::shared_ptr<const SessionServices> session = {};
};

} // namespace pdv
