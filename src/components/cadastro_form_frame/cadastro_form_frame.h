#pragma once

#include "app_kit/app_router.h"
#include "app_kit/nav/route_pages.h"
#include "app_kit/nav/screen_services.h"
#include "backend/api_requests/api_manager.h"

#include <QObject>
#include <QString>
#include <qcorotask.h>

#include <functional>
#include <optional>

namespace pdv {

/// What every registration form does around its own fields: the way back to its list, the "Salvar" that
/// stays busy while a save runs and ignores presses meanwhile, the internet check before a save, the error
/// sheet, and the list opened with hasNewItem once the back office has taken the change.
class CadastroFormFrame : public QObject {
    Q_OBJECT
public:
    struct Setup {
        QString listRoute;          // the list this form came from and goes back to
        QString tag;                // the log's component tag
        double sheetHeight = 130;   // the error sheet's height
    };

    /// One form's part in a press of "Salvar": its texts and the steps only it knows.
    struct Save {
        QString conexaoTitulo;     // the connection sheet, offline
        QString conexaoMensagem;
        QString erroTitulo;        // the error sheet's title when the save is refused
        /// An edit without an id goes nowhere: the PATCH would reach the collection itself.
        bool semId = false;
        QString semIdMensagem;
        QString logTexto;          // what the log says of a refusal, before its status
        /// The text of a refusal that brought none; empty leaves it empty.
        QString mensagemPadrao;
        /// Runs once the press is taken, before the internet check (a pending edit flushed); may be empty.
        std::function<QCoro::Task<>()> preparar;
        /// The fields' rules; false shows their errors and frees "Salvar".
        std::function<bool()> validar;
        std::function<QCoro::Task<ApiCallResponse>()> enviar;
        /// Sees each answer before it is acted on; may be empty.
        std::function<void(const ApiCallResponse &)> respondido;
        /// Tells a refusal its own way instead of the error sheet, after "Salvar" is free again; may be empty.
        std::function<void(const QString &)> avisar;
    };

    CadastroFormFrame(Router &router, ScreenServices services, OptionalUsuario usuarioPdv,
                      OptionalUsuario usuarioPdvAcesso, Setup setup, QObject *parent = nullptr);
    ~CadastroFormFrame() override;

    [[nodiscard]] bool salvando() const { return m_salvando; }
    /// The internet check of the last save; none before the first.
    [[nodiscard]] std::optional<bool> onlineAoSalvar() const { return m_onlineAoSalvar; }
    [[nodiscard]] const ScreenServices &services() const { return m_services; }
    /// The back office's bearer token now; empty without a session.
    [[nodiscard]] QString authToken() const;

    /// A press of "Salvar": false while a save runs, so the press is ignored; otherwise the button turns busy.
    [[nodiscard]] bool begin();
    /// The save stopped before sending (a field's rule failed): "Salvar" takes presses again.
    void release();
    /// The save's internet check. Offline, or a check that fails (its text then takes the message's place),
    /// shows the connection sheet, frees "Salvar" once it has closed and gives false.
    [[nodiscard]] QCoro::Task<bool> checkOnline(QString titulo, QString mensagem);
    /// A save that went wrong: the error sheet, then "Salvar" free again with every value as it was.
    [[nodiscard]] QCoro::Task<> fail(QString titulo, QString mensagem);
    /// The error sheet of this form, awaited until it has closed.
    [[nodiscard]] QCoro::Task<> showSheet(QString titulo, QString mensagem);
    /// The whole press of "Salvar": ignored while a save runs; then the form's preparation, the internet
    /// check, the fields' rules, the send, and the list once the back office has taken it, or the refusal
    /// logged with its status and told. The steps run only while this form lives.
    [[nodiscard]] QCoro::Task<> salvar(Save save);
    /// The back office took the change: the list with hasNewItem. "Salvar" stays busy until the page goes.
    void saved();
    /// The back arrow: the list, nothing saved.
    void voltar();
    /// usuarioPdv and usuarioPdvAcesso as the list takes them; an absent one is left out.
    [[nodiscard]] Router::QueryParameters listQuery() const;

signals:
    void salvandoChanged();

private:
    void setSalvando(bool salvando);

    Router &m_router;
    ScreenServices m_services;
    OptionalUsuario m_usuarioPdv;
    OptionalUsuario m_usuarioPdvAcesso;
    Setup m_setup;
    std::optional<bool> m_onlineAoSalvar;
    bool m_salvando = false;
};

} // namespace pdv
