/*
 * Puts a registration list behind a permission gate and handles its loading and navigation.
 * start() starts the gate; when the status turns Authorized, loadOnAccess() calls the list's load
 * callback, and repeats the load a second later if the page was opened with a new item. openForm()
 * and voltar() replace the page and pass on the users the next one needs. m_loadStarted and
 * m_delayedReloadRan keep the loads from repeating, and m_abrindo blocks a second opening while
 * one is under way.
 */
#include "components/cadastro_list_frame/cadastro_list_frame.h"

#include "core/pessoa/application/use_cases/user_policy_authorizer.h"
#include "shared/async/detach.h"
#include "shared/async/scheduler.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "ui/gate/protected_gate.h"
#include "ui/overlays/notifier.h"

#include <QPointer>

namespace pdv {

namespace {

const QString kCadastroTag = QStringLiteral("CADASTROS");
constexpr double kSheetHeight = 130;

// Wraps the navigation in the task that onCancel has to return. The change of page is handed to
// navigateLater, and the task ends without waiting for it.
QCoro::Task<> replaceLater(Router *router, QString route, Router::QueryParameters query) {
    navigateLater(*router, [route, query](Router &r) { r.replaceNamed(route, query); });
    co_return;
}

} // namespace

QCoro::Task<> delaryAfterItemCreated(Scheduler &scheduler) { return scheduler.sleep(std::chrono::seconds(1)); }

QCoro::Task<> showSemConexao(Notifier &notifier) {
    return showSemConexao(notifier, QStringLiteral("Verifique a conexão do aparelho."), kSheetHeight);
}

QCoro::Task<> showSemConexao(Notifier &notifier, QString message, double height) {
    return notifier.notifyUntilClosed(std::move(message), QStringLiteral("Erro de conexão"),
                                      schema::TiposDeNotificacao::error, std::nullopt, height);
}

// An unset check and one that throws both count as offline. The error's text goes to the log
// alone, unlike in CadastroFormFrame::checkOnline, which shows it to the operator.
bool registrationOnline(const ScreenServices &services) {
    try {
        return services.checkInternet && services.checkInternet();
    } catch (const std::exception &e) {
        LogService::w(QStringLiteral("(%1): sem o estado da conexão: %2").arg(kCadastroTag, errorText(e)));
        return false;
    }
}

QString cutWithEllipsis(const QString &text, int max) {
    // By characters, not UTF-16 units: a cut never splits an emoji or an accented letter's surrogate pair.
    const QList<uint> codePoints = text.toUcs4();
    if (codePoints.size() <= max) return text;
    // The ellipsis comes on top of max: "Maria" with max 3 gives "Mar…", four characters, while
    // with max 5 it is returned unchanged.
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(codePoints.constData()), max) + QStringLiteral("…");
}

// The responsible user is usuarioPdvAcesso when present, otherwise usuarioPdv. It is read from
// m_params because params has been moved from by then, so m_params must be declared before
// m_responsavel in the class.
CadastroListFrame::CadastroListFrame(Router &router, ScreenServices services,
                                     std::shared_ptr<const UserPolicyAuthorizer> acesso, CadastroListParams params,
                                     LoadAll loadAll, QObject *parent)
    : QObject(parent), m_router(router), m_services(std::move(services)), m_params(std::move(params)),
      m_responsavel(m_params.usuarioPdvAcesso ? m_params.usuarioPdvAcesso : m_params.usuarioPdv),
      m_loadAll(std::move(loadAll)) {
    ProtectedOptions options;
    // Both lambdas hold their own copy of the shared pointer, so the authorizer lives as long as
    // the gate's options do.
    options.hasPermission = [acesso](const UsuarioPdvEntity &user) { return acesso->authorize(user); };
    options.authorizeByPassword = [acesso](QString password) { return acesso->authorizeByPassword(std::move(password)); };
    // Giving up on the password leads back to the menu, as the responsible user.
    Router *target = &m_router;
    // Built now, from the user the page opened with. If usuarioPdvAcesso was absent, usuarioPdv
    // fills both parameters.
    Router::QueryParameters back = withoutNulls(
        {{QStringLiteral("usuarioPdv"), usuarioParam(m_params.usuarioPdv)},
         {QStringLiteral("usuarioPdvAcesso"), usuarioParam(m_responsavel)}});
    options.onCancel = [target, back](QObject *) { return replaceLater(target, QStringLiteral("Cadastros"), back); };
    options.renderType = ProtectedRenderType::dialog;
    m_gate = new ProtectedGate(m_services.usuarios, m_services.prompter, std::move(options), m_responsavel, this);
    connect(m_gate, &ProtectedGate::statusChanged, this, [this] {
        // A slot cannot wait for the load, so the task is detached. loadOnAccess() itself ignores
        // a repeated Authorized status.
        if (m_gate->status() == ProtectedGate::Status::Authorized) detach(loadOnAccess(), kCadastroTag);
    });
}

CadastroListFrame::~CadastroListFrame() = default;

const OptionalUsuario &CadastroListFrame::responsavel() const { return m_responsavel; }

// Once access is granted the gate's user counts, who may differ from the responsible user after a
// password. Before that, or if the gate has no user, the responsible user stands in.
OptionalUsuario CadastroListFrame::pageUser() const {
    if (m_gate->status() == ProtectedGate::Status::Authorized && m_gate->currentUser()) return m_gate->currentUser();
    return m_responsavel;
}

void CadastroListFrame::start() { m_gate->start(); }

void CadastroListFrame::setOmitidosTexto(const QString &texto) {
    if (texto == m_omitidosTexto) return;
    m_omitidosTexto = texto;
    Q_EMIT omitidosTextoChanged();
}

QCoro::Task<> CadastroListFrame::loadOnAccess() {
    if (m_loadStarted) co_return;
    // Set before the first wait, so an Authorized status arriving during the load starts no second
    // one.
    m_loadStarted = true;
    QPointer<CadastroListFrame> self(this);
    QCoro::Task<bool> first = m_loadAll();
    const bool loaded = co_await std::move(first);
    // The repeat needs a first load that answered true and a page opened with hasNewItem; after a
    // failed load there is no second attempt here.
    if (!self || !loaded || !m_params.hasNewItem || m_delayedReloadRan) co_return;
    m_delayedReloadRan = true;
    QCoro::Task<> waiting = delaryAfterItemCreated(m_services.scheduler);
    co_await std::move(waiting);
    if (!self) co_return;
    // A reload set for new items takes the place of the full load.
    QCoro::Task<bool> again = m_reloadAfterNewItem ? m_reloadAfterNewItem() : m_loadAll();
    co_await std::move(again);
}

QCoro::Task<> CadastroListFrame::showLoadFailure(QString text) {
    // The log line has to come first, because the next statement moves text into the notifier.
    LogService::w(QStringLiteral("(%1): a lista não carregou: %2").arg(kCadastroTag, text));
    return m_services.notifier.notifyUntilClosed(std::move(text), QStringLiteral("Erro ao carregar a lista"),
                                                 schema::TiposDeNotificacao::error, std::nullopt, kSheetHeight);
}

QCoro::Task<> CadastroListFrame::openForm(QString route, Router::QueryParameters query) {
    return openForm(std::move(route), std::move(query), OpenForm{});
}

QCoro::Task<> CadastroListFrame::openForm(QString route, Router::QueryParameters query, OpenForm how) {
    if (m_abrindo) co_return;
    QPointer<CadastroListFrame> self(this);
    // Raised before the connection check and held while the offline sheet is open, so further
    // presses are dropped until it closes.
    setAbrindo(true);
    if (how.checkInternet && !registrationOnline(m_services)) {
        QCoro::Task<> sheet = how.offlineMessage.isEmpty()
                                  ? showSemConexao(m_services.notifier)
                                  : showSemConexao(m_services.notifier, how.offlineMessage, how.offlineHeight);
        co_await std::move(sheet);
        if (self) setAbrindo(false);
        co_return;
    }
    if (const std::optional<QString> usuario = usuarioParam(m_params.usuarioPdv)) {
        query.insert(QStringLiteral("usuarioPdv"), *usuario);
    }
    // pageUser() is asked at this moment, so a user who gained access by password is the one the
    // form receives.
    if (const std::optional<QString> acesso = usuarioParam(pageUser())) {
        query.insert(QStringLiteral("usuarioPdvAcesso"), *acesso);
    }
    // The page goes away with the navigation; "Novo" stays busy until then.
    const std::optional<TransitionInfo> transition = how.transition;
    // m_abrindo is left up on this path, and the lambda captures copies instead of this because
    // the frame may be gone when it runs.
    navigateLater(m_router, [route, query, transition](Router &r) { r.replaceNamed(route, query, {}, transition); });
}

void CadastroListFrame::voltar() { replaceWithCadastros(pageUser()); }

// Takes the access user as an argument, and an absent user is dropped from the query rather than
// sent empty.
void CadastroListFrame::replaceWithCadastros(const OptionalUsuario &acesso) {
    const Router::QueryParameters query =
        withoutNulls({{QStringLiteral("usuarioPdv"), usuarioParam(m_params.usuarioPdv)},
                      {QStringLiteral("usuarioPdvAcesso"), usuarioParam(acesso)}});
    navigateLater(m_router, [query](Router &r) { r.replaceNamed(QStringLiteral("Cadastros"), query); });
}

void CadastroListFrame::setAbrindo(bool abrindo) {
    if (m_abrindo == abrindo) return;
    m_abrindo = abrindo;
    Q_EMIT abrindoChanged();
}

} // namespace pdv
