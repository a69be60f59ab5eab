#pragma once

#include "app_kit/app_router.h"
#include "app_kit/nav/session_services.h"
#include "app_kit/page_model.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pdv {

class DialogHost;
class PasswordPrompter;
class Scheduler;
class SwitchMesaCompartilhadaModel;
class UserPolicy;

/// The drawer's terminal id: its first 6 characters (all of a shorter one) and "...".
[[nodiscard]] QString terminalIdResumido(const QString &terminalId);

/// What the home page's services hand it besides the session: the terminal context as the drawer reads it.
struct HomeTerminalContext {
    std::function<bool()> isLoaded;
    std::function<QString()> nomeEmpresa;
    std::function<QString()> codigoTerminal;
    std::function<QString()> terminalId;
    std::function<bool()> compartilharMesas;
};

/// State and actions of HomePageWidget.qml: session validation before anything shows, the module tiles and
/// their password gates, the exit and the logout that the drawer asks for.
class HomePageModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(bool fromLogin READ fromLogin CONSTANT)
    Q_PROPERTY(bool sessionReady READ sessionReady NOTIFY sessionReadyChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    /// Why the start is waiting, while it waits for the back office by itself; empty otherwise.
    Q_PROPERTY(QString waitingMessage READ waitingMessage NOTIFY waitingMessageChanged)
    /// One map per tile: secao ("Venda" or "Geral"), label and icon, in display order.
    Q_PROPERTY(QVariantList tiles READ tilesForView CONSTANT)
    Q_PROPERTY(bool contextLoaded READ contextLoaded NOTIFY contextChanged)
    Q_PROPERTY(QString nomeEmpresa READ nomeEmpresa NOTIFY contextChanged)
    Q_PROPERTY(QString codigoTerminal READ codigoTerminal NOTIFY contextChanged)
    Q_PROPERTY(QString terminalIdCurto READ terminalIdCurto NOTIFY contextChanged)
    Q_PROPERTY(QString versaoApp READ versaoApp NOTIFY versaoAppChanged)
    Q_PROPERTY(QObject *switchMesaCompartilhadaModel READ switchMesaCompartilhadaObject CONSTANT)
public:
    /// Which user values a module receives in its query.
    enum class UserParams { none, usuarioPdv, usuarioPdvEAcesso };

    /// A tile: where it sits, what it opens, and the policy a password must pass (none: no password).
    struct Tile {
        QString secao;
        QString label;
        QString icon;
        QString rota;
        std::function<std::shared_ptr<const UserPolicy>()> policy;
        UserParams userParams = UserParams::none;
        Router::QueryParameters fixedQuery;
        std::optional<TransitionInfo> transition;
    };
    [[nodiscard]] static const std::vector<Tile> &tileTable();

    struct Services {
        Router &router;
        DialogHost &dialogs;
        PasswordPrompter &prompter;
        Scheduler &scheduler;
        SessionServices session;
        HomeTerminalContext context;
        /// Once the session is ready: what is left over from the last run to offer (a closing report
        /// never printed); none: nothing.
        std::function<QCoro::Task<>()> pendenciasDoUltimoUso = {};
    };

    HomePageModel(Services services, bool fromLogin, QObject *parent = nullptr);
    ~HomePageModel() override;

    [[nodiscard]] bool fromLogin() const { return m_fromLogin; }
    [[nodiscard]] bool sessionReady() const { return m_sessionReady; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] QString waitingMessage() const { return m_waitingMessage; }
    [[nodiscard]] QVariantList tilesForView() const;
    [[nodiscard]] bool contextLoaded() const;
    [[nodiscard]] QString nomeEmpresa() const;
    [[nodiscard]] QString codigoTerminal() const;
    [[nodiscard]] QString terminalIdCurto() const;
    [[nodiscard]] QString versaoApp() const { return m_versaoApp; }
    [[nodiscard]] SwitchMesaCompartilhadaModel &switchMesaCompartilhadaModel() { return *m_switchMesa; }
    [[nodiscard]] QObject *switchMesaCompartilhadaObject() const;
    /// The tile's own model, in display order (three "Venda" tiles, then five "Geral" ones); null outside.
    Q_INVOKABLE QObject *tileModel(int tile) const;

    /// After the first frame: validates the session, then greets after a first access.
    Q_INVOKABLE void start();
    [[nodiscard]] QCoro::Task<> startAsync();
    /// One validation and its outcome applied; true when the tiles may show.
    [[nodiscard]] QCoro::Task<bool> ensureSessionReady();
    /// A tile's tap: its module at once, or the password page first.
    Q_INVOKABLE void navigateToModule(int tile);
    /// The password check a tile hands to the password page: the user holding it, who must pass the policy
    /// when there is one.
    [[nodiscard]] static QCoro::Task<UsuarioPdvEntity> authorizeByPassword(
        std::shared_ptr<UsuarioPdvDataProvider> usuarios, QString password,
        std::shared_ptr<const UserPolicy> checker = nullptr);
    /// The app bar's exit: asks, then closes the application.
    Q_INVOKABLE void sair();
    [[nodiscard]] QCoro::Task<> sairAsync();
    /// The drawer's logout entry: asks, then runs the logout.
    Q_INVOKABLE void pedirLogout();
    [[nodiscard]] QCoro::Task<> pedirLogoutAsync();
    [[nodiscard]] QCoro::Task<> onLogout();
    /// The drawer opened: the context and the version as they are now.
    Q_INVOKABLE void refreshDrawer();
    [[nodiscard]] QCoro::Task<> readVersion();

signals:
    void sessionReadyChanged();
    void loadingChanged();
    void waitingMessageChanged();
    void contextChanged();
    void versaoAppChanged();
    void closeDrawerRequested();

private:
    void setLoading(bool loading);
    void setWaitingMessage(const QString &message);
    void warn(const QString &line) const;
    [[nodiscard]] QCoro::Task<bool> showRetryOverlay(QString message);
    [[nodiscard]] QCoro::Task<> showWelcomeDialog();

    Services m_services;
    bool m_fromLogin = false;
    bool m_sessionReady = false;
    bool m_loading = false;
    QString m_waitingMessage;
    bool m_started = false;
    bool m_versionRead = false;
    QString m_versaoApp = QStringLiteral("1.0.0");
    SwitchMesaCompartilhadaModel *m_switchMesa = nullptr;
    std::vector<PageModel *> m_tileModels;
};

} // namespace pdv
