#pragma once

#include "app_kit/app_router.h"
#include "app_kit/nav/route_pages.h"
#include "app_kit/nav/screen_services.h"
#include "shared/errors/errors.h"
#include "ui/gate/protected_gate.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace pdv {

class UserPolicyAuthorizer;

/// Completes after 1 s. A list opened right after a save waits this long before its second load, so that
/// the sync has had time to bring the new item into the local tables.
[[nodiscard]] QCoro::Task<> delaryAfterItemCreated(Scheduler &scheduler);

/// The registration screens' sheet for an action that needs the back office while the device is offline.
[[nodiscard]] QCoro::Task<> showSemConexao(Notifier &notifier);
/// The same sheet with a list's own text and height.
[[nodiscard]] QCoro::Task<> showSemConexao(Notifier &notifier, QString message, double height);

/// Whether a registration screen may reach the back office now; a connectivity service that is not up yet
/// counts as offline (and is logged).
[[nodiscard]] bool registrationOnline(const ScreenServices &services);


/// The text cut to its first `max` characters, followed by "…" when it was longer.
[[nodiscard]] QString cutWithEllipsis(const QString &text, int max);

/// What every registration list does around its rows: the permission gate, the visit's loads (one however
/// access came, and one more 1 s later when the page was opened after a save), loads that end out of
/// order, the internet check before the form, and the way back to "Cadastros". The page's user (the one
/// the gate let in) travels onward as usuarioPdvAcesso, so the password is asked once per trip.
class CadastroListFrame : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a registration list's model")
    Q_PROPERTY(pdv::ProtectedGate *gate READ gate CONSTANT)
    Q_PROPERTY(bool abrindo READ abrindo NOTIFY abrindoChanged)
    Q_PROPERTY(QString omitidosTexto READ omitidosTexto NOTIFY omitidosTextoChanged)
public:
    /// The page's full load; false when it failed (and its failure was shown).
    using LoadAll = std::function<QCoro::Task<bool>()>;

    CadastroListFrame(Router &router, ScreenServices services, std::shared_ptr<const UserPolicyAuthorizer> acesso,
                      CadastroListParams params, LoadAll loadAll, QObject *parent = nullptr);
    ~CadastroListFrame() override;

    [[nodiscard]] ProtectedGate *gate() const { return m_gate; }
    /// An action that leads to the form is running ("Novo" shows its ring).
    [[nodiscard]] bool abrindo() const { return m_abrindo; }
    /// The line about the rows the last load left out because they couldn't be read; empty when none.
    [[nodiscard]] const QString &omitidosTexto() const { return m_omitidosTexto; }
    void setOmitidosTexto(const QString &texto);
    [[nodiscard]] const CadastroListParams &params() const { return m_params; }
    /// usuarioPdvAcesso when given, else usuarioPdv.
    [[nodiscard]] const OptionalUsuario &responsavel() const;
    /// The user the gate let in: the responsible one, or whoever typed the password.
    [[nodiscard]] OptionalUsuario pageUser() const;
    [[nodiscard]] const ScreenServices &services() const { return m_services; }

    /// The gate's first check; the view calls it after its first frame.
    Q_INVOKABLE void start();
    /// The visit's loads, once the gate has let the user in; later calls do nothing.
    [[nodiscard]] QCoro::Task<> loadOnAccess();
    /// The load that runs 1 s after the first one when the page was opened after a save; the first load's
    /// own when none is set.
    void setReloadAfterNewItem(LoadAll reload) { m_reloadAfterNewItem = std::move(reload); }

    /// A ticket for a load about to start; only the latest ticket's answer (or failure) is shown.
    [[nodiscard]] quint64 beginLoad() { return ++m_lastTicket; }
    [[nodiscard]] bool isLatest(quint64 ticket) const { return ticket == m_lastTicket; }
    /// A failed load: the sheet "Erro ao carregar a lista" with its text; the rows shown stay.
    [[nodiscard]] QCoro::Task<> showLoadFailure(QString text);
    /// One load of the list's rows: `apply` gets them when this is still the latest load. A failure shows
    /// its sheet, keeps the rows and gives false; a load a newer one overtook (or whose page went away)
    /// shows nothing, not even its failure, and gives true. `listing` must already be started by the caller.
    template <typename Rows, typename Apply>
    [[nodiscard]] QCoro::Task<bool> load(QCoro::Task<Rows> listing, Apply apply);

    /// How a list opens its form.
    struct OpenForm {
        /// Offline shows the connection sheet and keeps the page; a list whose form checks on its own save
        /// opens it at once.
        bool checkInternet = true;
        std::optional<TransitionInfo> transition = std::nullopt;
        /// The offline sheet's text and height; the frame's own when empty.
        QString offlineMessage = {};
        double offlineHeight = 130;
    };
    /// Online: replaces the page with the form's route, with usuarioPdv and the page's user added to the
    /// query. Offline: the connection sheet, and the page stays. One at a time.
    [[nodiscard]] QCoro::Task<> openForm(QString route, Router::QueryParameters query);
    [[nodiscard]] QCoro::Task<> openForm(QString route, Router::QueryParameters query, OpenForm how);
    /// The back arrow: "Cadastros".
    Q_INVOKABLE void voltar();

signals:
    void abrindoChanged();
    void omitidosTextoChanged();

private:
    void setAbrindo(bool abrindo);
    void replaceWithCadastros(const OptionalUsuario &acesso);

    Router &m_router;
    ScreenServices m_services;
    CadastroListParams m_params;
    OptionalUsuario m_responsavel;
    LoadAll m_loadAll;
    LoadAll m_reloadAfterNewItem;
    ProtectedGate *m_gate = nullptr;
    quint64 m_lastTicket = 0;
    bool m_loadStarted = false;
    bool m_delayedReloadRan = false;
    bool m_abrindo = false;
    QString m_omitidosTexto;
};

template <typename Rows, typename Apply>
QCoro::Task<bool> CadastroListFrame::load(QCoro::Task<Rows> listing, Apply apply) {
    // The frame is the page's child: once it is gone, so is whatever `apply` writes to.
    QPointer<CadastroListFrame> self(this);
    const quint64 ticket = beginLoad();
    std::optional<Rows> rows;
    QString failure;
    try {
        rows = co_await std::move(listing);
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!self || !isLatest(ticket)) co_return true;
    if (!rows) {
        QCoro::Task<> sheet = showLoadFailure(failure);
        co_await std::move(sheet);
        co_return false;
    }
    if constexpr (requires { rows->omittedLine(); }) setOmitidosTexto(rows->omittedLine());
    apply(std::move(*rows));
    co_return true;
}

} // namespace pdv
