/*
 * Runs the home page from session validation to logout. start() loops in ensureSessionReady()
 * until the session is usable, the operator gives up or onboarding takes over; then come the
 * greeting and any leftovers from the last run. A tile's tap looks up its entry in tileTable() and
 * opens the module at once or after a password check. The longer operations are coroutines that
 * may outlive the page, so they hold a QPointer to it and test it after an await before using
 * members again. Callbacks given to the password page capture copies instead of the page.
 */
#include "pages/home/home_page/home_page_model.h"

#include "components/home_general_button_widget/home_general_button_model.h"
#include "core/pessoa/application/usuario_pdv_data_provider.h"
#include "core/pessoa/domain/policies/user_policies.h"
#include "infrastructure/services/media/media_module_loader.h"
#include "pages/home/home_sales_button/home_sales_button_model.h"
#include "pages/home/switch_mesa_compartilhada/switch_mesa_compartilhada_model.h"
#include "shared/async/detach.h"
#include "shared/async/scheduler.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/gate/protected_gate.h"

#include <QPointer>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>

#include <chrono>

namespace pdv {

namespace {

const QString kHomeTag = QStringLiteral("HOME");
// Between two validations while the back office does not answer: short enough that the terminal goes on
// soon after it does, long enough not to crowd a back office coming up.
constexpr std::chrono::milliseconds kBackOfficeRetryPause{5000};

// Anybody the password finds, as long as they are active: an inactive user opens nothing.
class HomeActiveUserPolicy final : public UserPolicy {
public:
    // Accepts whoever reaches it, so this policy adds no permission requirement of its own to what
    // check() does.
    [[nodiscard]] bool checkPermission(const UsuarioPdvEntity &) const override { return true; }
};

// Gives the tile table a factory instead of an instance: the policy object is made when a tile is
// tapped.
template <class Policy>
std::function<std::shared_ptr<const UserPolicy>()> homePolicy() {
    return [] { return std::make_shared<Policy>(); };
}

// Starts from the tile's fixed query and adds the user who passed the password check. Cadastros
// receives the same serialized user under both usuarioPdv and usuarioPdvAcesso, Balcão under the
// first key alone, and a tile opened without a password keeps just its fixed query.
Router::QueryParameters homeModuleQuery(const HomePageModel::Tile &tile, const std::optional<UsuarioPdvEntity> &user) {
    Router::QueryParameters query = tile.fixedQuery;
    if (!user || tile.userParams == HomePageModel::UserParams::none) return query;
    const std::optional<QString> serialized = usuarioParam(user->toStruct());
    if (!serialized) return query;
    query.insert(QStringLiteral("usuarioPdv"), *serialized);
    if (tile.userParams == HomePageModel::UserParams::usuarioPdvEAcesso) {
        query.insert(QStringLiteral("usuarioPdvAcesso"), *serialized);
    }
    return query;
}

// The tile and the user arrive as references, so what the navigation needs is copied into the
// lambda, which can then run after both are gone.
void openHomeModule(Router &router, const HomePageModel::Tile &tile, const std::optional<UsuarioPdvEntity> &user) {
    const QString rota = tile.rota;
    const Router::QueryParameters query = homeModuleQuery(tile, user);
    const std::optional<TransitionInfo> transition = tile.transition;
    navigateLater(router, [rota, query, transition](Router &r) { r.replaceNamed(rota, query, {}, transition); });
}

// The password page's continuation: it outlives the home page, so it holds only the router and the tile.
QCoro::Task<> openHomeModuleAfterPassword(Router *router, HomePageModel::Tile tile, UsuarioPdvEntity user) {
    openHomeModule(*router, tile, user);
    co_return;
}

} // namespace

// For example, "A1B2C3D4" becomes "A1B2C3...", and an empty id still gives "...".
QString terminalIdResumido(const QString &terminalId) { return terminalId.left(6) + QStringLiteral("..."); }

const std::vector<HomePageModel::Tile> &HomePageModel::tileTable() {
    using namespace std::chrono_literals;
    const TransitionInfo bottomToTop{true, TransitionType::BottomToTop, 100ms};
    const TransitionInfo fade{true, TransitionType::Fade, 300ms};
    const QString venda = QStringLiteral("Venda");
    const QString geral = QStringLiteral("Geral");
    // Entry order is the display order and also the index used by tileModel() and
    // navigateToModule(). An empty policy means the module opens without a password, and then no
    // user is known, so userParams has an effect only on entries that have a policy.
    static const std::vector<Tile> table{
        {venda, QStringLiteral("Balcão"), QStringLiteral("glass-mug-variant"), QStringLiteral("VendaBalcao"),
         homePolicy<CanAcessoBalcaoPolicy>(), UserParams::usuarioPdv, {}, bottomToTop},
        {venda, QStringLiteral("Mesa"), QStringLiteral("table-furniture"), QStringLiteral("AbrirMesas"),
         homePolicy<CanAcessoMesaPolicy>(), UserParams::usuarioPdv, {}, std::nullopt},
        {venda, QStringLiteral("Histórico"), QStringLiteral("clipboard-clock-outline"), QStringLiteral("HistoricoVendas"),
         {}, UserParams::none, {{QStringLiteral("passwordInputStrategy"), QStringLiteral("page")}}, bottomToTop},
        {geral, QStringLiteral("Meu\nCaixa"), QStringLiteral("currency-usd"), QStringLiteral("MeuCaixa"), {},
         UserParams::none, {}, std::nullopt},
        {geral, QStringLiteral("Encerra\nmentos"), QStringLiteral("checkbox-marked-outline"),
         QStringLiteral("HistoricoEncerramentos"), {}, UserParams::none, {}, std::nullopt},
        {geral, QStringLiteral("Visão\nGeral"), QStringLiteral("receipt-text-outline"), QStringLiteral("VisaoGeral"), {},
         UserParams::none, {}, std::nullopt},
        {geral, QStringLiteral("Configurar"), QStringLiteral("cog"), QStringLiteral("Configurar"),
         homePolicy<CanAcessoConfiguracoesPolicy>(), UserParams::none, {}, fade},
        {geral, QStringLiteral("Cadastros"), QStringLiteral("file-document-edit-outline"), QStringLiteral("Cadastros"),
         homePolicy<HomeActiveUserPolicy>(), UserParams::usuarioPdvEAcesso, {}, fade},
    };
    return table;
}

HomePageModel::HomePageModel(Services services, bool fromLogin, QObject *parent)
    : PageModel(parent), m_services(std::move(services)), m_fromLogin(fromLogin) {
    // The function is copied so that the lambda below does not refer to the page. When none was
    // supplied, sharing reads as off.
    const std::function<bool()> compartilhar = m_services.context.compartilharMesas;
    m_switchMesa = new SwitchMesaCompartilhadaModel(
        m_services.scheduler, [compartilhar] { return compartilhar ? compartilhar() : false; }, this);
    // The page is the parent and deletes this object; explicit C++ ownership keeps the QML engine
    // from ever collecting it.
    QQmlEngine::setObjectOwnership(m_switchMesa, QQmlEngine::CppOwnership);
    // The drawer is built with the page, before validation has loaded the terminal's context: the preference
    // can only be read once the context is there, and each time it may have changed (a drawer opening).
    connect(this, &HomePageModel::contextChanged, m_switchMesa, [this] {
        if (contextLoaded()) m_switchMesa->start();
    });
    // If the context was loaded before the page was built, no signal is needed to learn it, so the
    // preference is read at once.
    if (contextLoaded()) m_switchMesa->start();
    for (const Tile &tile : tileTable()) {
        PageModel *model = nullptr;
        // The section text picks the model class, so it must match the table's literal exactly.
        // One model is added per entry, which keeps m_tileModels aligned with the table's indices.
        if (tile.secao == QStringLiteral("Venda")) model = new HomeSalesButtonModel(this);
        else model = new HomeGeneralButtonModel(this);
        QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
        m_tileModels.push_back(model);
    }
}

QObject *HomePageModel::tileModel(int tile) const {
    if (tile < 0 || size_t(tile) >= m_tileModels.size()) return nullptr;
    return m_tileModels[size_t(tile)];
}

HomePageModel::~HomePageModel() = default;

QObject *HomePageModel::switchMesaCompartilhadaObject() const { return m_switchMesa; }

QVariantList HomePageModel::tilesForView() const {
    QVariantList out;
    for (const Tile &tile : tileTable()) {
        out.append(QVariantMap{{QStringLiteral("secao"), tile.secao},
                               {QStringLiteral("label"), tile.label},
                               {QStringLiteral("icon"), tile.icon}});
    }
    return out;
}

bool HomePageModel::contextLoaded() const {
    // An isLoaded that was not supplied counts as a context that is not loaded.
    return m_services.context.isLoaded && m_services.context.isLoaded();
}

// The getters of an unloaded context fail; the drawer then shows its ring and reads nothing.
QString HomePageModel::nomeEmpresa() const {
    // Once isLoaded answers true, this getter must be set as well, because calling an empty
    // std::function throws. The same holds for the two getters below.
    return contextLoaded() ? m_services.context.nomeEmpresa() : QString();
}

QString HomePageModel::codigoTerminal() const {
    return contextLoaded() ? m_services.context.codigoTerminal() : QString();
}

QString HomePageModel::terminalIdCurto() const {
    return contextLoaded() ? terminalIdResumido(m_services.context.terminalId()) : QString();
}

void HomePageModel::warn(const QString &line) const {
    // The session's own warning hook replaces the log when it is set; the "(HOME): " prefix is
    // added just for the log.
    if (m_services.session.warn) m_services.session.warn(line);
    else LogService::w(QStringLiteral("(HOME): ") + line);
}

void HomePageModel::setLoading(bool loading) {
    if (m_loading == loading) return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

void HomePageModel::start() {
    if (m_started) return;
    // Set before the coroutine starts, so repeated calls cannot run two validations side by side.
    m_started = true;
    detach(startAsync(), kHomeTag);
}

QCoro::Task<> HomePageModel::startAsync() {
    QPointer<HomePageModel> self(this);
    QCoro::Task<bool> validating = ensureSessionReady();
    const bool ready = co_await std::move(validating);
    // A false result means the page is gone, onboarding was requested or the operator declined a
    // retry. In none of these cases may the greeting appear.
    if (!self || !ready) co_return;
    // The sale screens beep and open the camera: their media module is read while the operator is here.
    media::loadAhead();
    if (m_fromLogin) {
        QCoro::Task<> greeting = showWelcomeDialog();
        co_await std::move(greeting);
        if (!self) co_return;
    }
    // Reached after the greeting has been closed, or directly when there is none, so the two
    // dialogs do not compete for the operator.
    if (m_services.pendenciasDoUltimoUso) {
        // Held here: the page may go while the offer is open.
        const std::function<QCoro::Task<>()> pendencias = m_services.pendenciasDoUltimoUso;
        QCoro::Task<> oferta = pendencias();
        co_await std::move(oferta);
    }
}

// Each turn of the loop makes one validation attempt. Waiting for the back office pauses and
// repeats without asking; onboarding ends with false; a usable session ends with true; anything
// else asks the operator whether to try again.
QCoro::Task<bool> HomePageModel::ensureSessionReady() {
    QPointer<HomePageModel> self(this);
    for (;;) {
        // Stays empty when the validation throws, which is how the branches below tell an
        // exception from a reported failure.
        std::optional<EnsureValidSessionResult> result;
        // The error text is carried out of the handler because C++ does not allow co_await inside
        // a catch block, and the retry dialog has to be awaited.
        QString escaped;
        try {
            QCoro::Task<EnsureValidSessionResult> validating = m_services.session.ensureValidSession();
            result = co_await std::move(validating);
        } catch (...) {
            escaped = errorText(std::current_exception());
        }
        if (!self) co_return false;

        if (result && result->awaitsBackOffice) {
            // A question would only stop the terminal until someone answers it: it tries again by itself, and the
            // sales a rebuild holds wait with it.
            warn(QStringLiteral("Servidor fora de alcance, nova tentativa em instantes: ") + result->message);
            setWaitingMessage(QStringLiteral("Sem conexão com o servidor. O PDV continua sozinho assim que ele responder."));
            QCoro::Task<> pausing = m_services.scheduler.sleep(kBackOfficeRetryPause);
            co_await std::move(pausing);
            if (!self) co_return false;
            continue;
        }
        // Any other outcome ends the automatic wait, so its message is cleared before a dialog or
        // the tiles appear.
        setWaitingMessage(QString());

        QString retryMessage;
        if (!result) {
            warn(QStringLiteral("Erro inesperado ao garantir sessão válida: ") + escaped);
            retryMessage = escaped;
        } else if (result->shouldNavigateToOnboarding) {
            warn(result->message);
            navigateLater(m_services.router, [](Router &r) { r.replaceNamed(QStringLiteral("Onboarding")); });
            co_return false;
        } else {
            // Failures at the login or checkin step still let the operator work: they are logged
            // as warnings and the tiles show. A failure at another step, or with no step given,
            // leads to the retry question.
            const bool ready = result->success || result->step == EnsureValidSessionFailureStep::login
                               || result->step == EnsureValidSessionFailureStep::checkin;
            if (!result->success) {
                const QString step = result->step ? toString(*result->step) : QString();
                warn(QStringLiteral("Falha ao garantir sessão válida: ") + step + QStringLiteral(" - ") + result->message);
            }
            if (ready) {
                // The two signals go out once. contextChanged makes the drawer's properties be
                // read again and, through the connection made in the constructor, starts the table
                // sharing switch now that the context may be loaded.
                if (!m_sessionReady) {
                    m_sessionReady = true;
                    Q_EMIT sessionReadyChanged();
                    Q_EMIT contextChanged();
                }
                co_return true;
            }
            retryMessage = result->message;
        }

        // Loading the context, the sync connection or anything unforeseen failed: without a retry the operator
        // would face a loading screen forever.
        QCoro::Task<bool> asking = showRetryOverlay(retryMessage);
        const bool again = co_await std::move(asking);
        // Declining leaves m_sessionReady false, so the session is not reported as ready;
        // accepting goes round the loop again.
        if (!self || !again) co_return false;
    }
}

void HomePageModel::setWaitingMessage(const QString &message) {
    // Consecutive waits set the same text, and this test keeps them from signalling a change each
    // time.
    if (m_waitingMessage == message) return;
    m_waitingMessage = message;
    Q_EMIT waitingMessageChanged();
}

QCoro::Task<bool> HomePageModel::showRetryOverlay(QString message) {
    const QUrl file(QStringLiteral("qrc:/Pdv/pages/home/home_page/components/EnsureSessionRetryDialog.qml"));
    const QVariantMap properties{{QStringLiteral("mensagem"), message}};
    QCoro::Task<QVariant> shown = m_services.dialogs.custom(file, properties);
    const QVariant answer = co_await std::move(shown);
    // A dialog that closes without a value gives an invalid QVariant, which converts to false and
    // so counts as declining.
    co_return answer.toBool();
}

QCoro::Task<> HomePageModel::showWelcomeDialog() {
    const QString nome = contextLoaded() ? m_services.context.nomeEmpresa() : QString();
    // The company name goes into rich text, so it is escaped: "A & B" has to become "A &amp; B",
    // or its characters could be read as markup.
    const QString rich = QStringLiteral("Seja bem-vindo <b>") + nome.toHtmlEscaped() + QStringLiteral("</b>. Boas vendas!");
    QCoro::Task<std::optional<bool>> shown =
        m_services.dialogs.success(QString(), false, QStringLiteral("Começar"), QStringLiteral("Cancelar"), {}, rich);
    (void)co_await std::move(shown);
}

QCoro::Task<UsuarioPdvEntity> HomePageModel::authorizeByPassword(std::shared_ptr<UsuarioPdvDataProvider> usuarios,
                                                                 QString password,
                                                                 std::shared_ptr<const UserPolicy> checker) {
    // The parameters are taken by value and therefore live in the coroutine's frame while the
    // lookup is suspended.
    QCoro::Task<std::optional<UsuarioPdvEntity>> finding = usuarios->getByPassword(std::move(password));
    const std::optional<UsuarioPdvEntity> found = co_await std::move(finding);
    // Refusals are thrown, not returned: an unknown password fails first, and the policy is asked
    // only about a user who was found. Without a checker, whoever the password finds is accepted.
    if (!found) throw PermissionError(QStringLiteral("Senha incorreta"));
    if (checker && !checker->check(*found)) throw PermissionError(QStringLiteral("Usuário não possui permissão"));
    UsuarioPdvEntity user = *found;
    co_return user;
}

void HomePageModel::navigateToModule(int index) {
    const std::vector<Tile> &table = tileTable();
    // The eight entries accept 0 to 7; any other index is ignored.
    if (index < 0 || size_t(index) >= table.size()) return;
    const Tile &tile = table[size_t(index)];
    // No policy means nobody is identified, so the module opens with an empty user and no user
    // keys in its query.
    if (!tile.policy) {
        openHomeModule(m_services.router, tile, std::nullopt);
        return;
    }
    const std::function<std::shared_ptr<UsuarioPdvDataProvider>()> usuarios = m_services.session.usuarios;
    // One policy object is made for this tap and shared by all password attempts on the page,
    // while the user provider is fetched again at each attempt.
    const std::shared_ptr<const UserPolicy> checker = tile.policy();
    PasswordInputRenderer renderer;
    // A plain lambda that forwards to a static coroutine: the captures are handed over as
    // arguments, so nothing suspended depends on the lambda itself staying alive.
    renderer.authorizeByPassword = [usuarios, checker](QString password) {
        return authorizeByPassword(usuarios(), std::move(password), checker);
    };
    Router *router = &m_services.router;
    const Tile chosen = tile;
    // Captures the router and a copy of the tile instead of this page. The router must therefore
    // outlive the password page.
    const PinPassOnSuccess onSuccess = [router, chosen](UsuarioPdvEntity user, QObject *) {
        return openHomeModuleAfterPassword(router, chosen, std::move(user));
    };
    m_services.prompter.renderPage(std::move(renderer), onSuccess);
}

void HomePageModel::sair() { detach(sairAsync(), kHomeTag); }

QCoro::Task<> HomePageModel::sairAsync() {
    QPointer<HomePageModel> self(this);
    QCoro::Task<std::optional<bool>> asking = m_services.dialogs.confirm(
        QStringLiteral("Tem certeza que deseja sair? O app será iniciado do zero no próximo login"),
        QStringLiteral("Confirmar"), QStringLiteral("Cancelar"));
    const std::optional<bool> answer = co_await std::move(asking);
    // The answer is optional, and an empty one differs from true, so closing the dialog without
    // choosing counts as no. Without an exitApp hook, confirming does nothing.
    if (!self || answer != true || !m_services.session.exitApp) co_return;
    QCoro::Task<> exiting = m_services.session.exitApp();
    co_await std::move(exiting);
}

void HomePageModel::pedirLogout() { detach(pedirLogoutAsync(), kHomeTag); }

QCoro::Task<> HomePageModel::pedirLogoutAsync() {
    QPointer<HomePageModel> self(this);
    QCoro::Task<std::optional<bool>> asking = m_services.dialogs.confirm(
        QStringLiteral("Deseja sair do terminal? Será preciso fazer o login novamente."), QStringLiteral("Confirmar"),
        QStringLiteral("Cancelar"));
    const std::optional<bool> answer = co_await std::move(asking);
    // The page is tested before onLogout() because that is a member coroutine and would start on a
    // destroyed object.
    if (!self || answer != true) co_return;
    QCoro::Task<> leaving = onLogout();
    co_await std::move(leaving);
}

// Goes through three stages: build the logout service, ask for a password in a modal, then execute
// the logout for the user found. Both the prompt and the execution report errors through the same
// failure text, which decides at the end between onboarding and the error dialog.
QCoro::Task<> HomePageModel::onLogout() {
    QPointer<HomePageModel> self(this);
    std::shared_ptr<UsuarioPdvDataProvider> usuarios;
    try {
        if (m_services.session.usuarios) usuarios = m_services.session.usuarios();
    } catch (...) {
        // Without the users nobody can be found: the dialog says so at each password.
        LogService::e(QStringLiteral("(HOME): usuários indisponíveis para o logout"), std::current_exception());
    }
    // Without a supplier, a default set of steps is used.
    AppLogoutSteps steps = m_services.session.logoutSteps ? m_services.session.logoutSteps() : AppLogoutSteps{};
    // Shared between this coroutine and the password callback, so the service that authorizes the
    // user is also the one that executes the logout.
    auto service = std::make_shared<AppLogoutService>(std::move(usuarios),
                                                      std::make_shared<CanAcessoConfiguracoesPolicy>(), std::move(steps));
    // Sent before the password modal opens, so that the drawer is asked to close first.
    Q_EMIT closeDrawerRequested();

    PasswordInputRenderer renderer;
    renderer.authorizeByPassword = [service](QString password) {
        return service->authorizeByPassword(std::move(password));
    };
    std::optional<UsuarioPdvEntity> user;
    QString failure;
    try {
        QCoro::Task<std::optional<UsuarioPdvEntity>> asking = m_services.prompter.renderModal(std::move(renderer));
        user = co_await std::move(asking);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self) co_return;
    // Neither a user nor an error means the prompt was dismissed: the logout ends here without a
    // message and the page stays.
    if (!user && failure.isEmpty()) {
        setLoading(false);
        co_return;
    }
    if (user) {
        // The loading state covers the execution alone, not the password prompt. The handler below
        // stores the error instead of letting it escape, so loading is switched off after success
        // and failure alike.
        setLoading(true);
        try {
            QCoro::Task<> executing = service->execute(*user);
            co_await std::move(executing);
        } catch (...) {
            failure = errorText(std::current_exception());
        }
        if (!self) co_return;
        setLoading(false);
    }
    // Empty here means that a user was found and the logout ran without throwing, so onboarding
    // replaces the home page.
    if (failure.isEmpty()) {
        navigateLater(m_services.router, [](Router &r) { r.replaceNamed(QStringLiteral("Onboarding")); });
        co_return;
    }
    // A silent refusal would leave the operator believing the terminal had been wiped.
    warn(QStringLiteral("Falha ao sair do terminal: ") + failure);
    // The error dialog closes only through its "Ok" action.
    const DialogAction ok = [](DialogCloser close) -> QCoro::Task<> {
        close();
        co_return;
    };
    QCoro::Task<> telling = m_services.dialogs.error(failure, QStringLiteral("Erro ao sair do terminal"), ok);
    co_await std::move(telling);
}

void HomePageModel::refreshDrawer() {
    // Sent at each opening, because the context getters are read live and have no signal of their
    // own here. It also runs start() on the table sharing switch when the context is loaded.
    Q_EMIT contextChanged();
    if (m_versionRead) return;
    // Marked before the read begins, so reopening the drawer meanwhile does not start another. The
    // version is requested once per page, unlike the context.
    m_versionRead = true;
    detach(readVersion(), kHomeTag);
}

QCoro::Task<> HomePageModel::readVersion() {
    // Without an appInfo source, the drawer keeps the initial version text set in the class.
    if (!m_services.session.appInfo) co_return;
    QPointer<HomePageModel> self(this);
    QCoro::Task<AppInfo> reading = m_services.session.appInfo();
    const AppInfo info = co_await std::move(reading);
    if (!self) co_return;
    m_versaoApp = info.versaoApk;
    Q_EMIT versaoAppChanged();
}

} // namespace pdv
