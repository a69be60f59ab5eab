/*
 * Runs a registration form's save as one sequence around the callbacks the form supplies in Save:
 * take the press, prepare, check the connection, validate, send, then go to the list or tell the
 * refusal. m_salvando is the lock on that sequence. begin() takes it; a failed rule, a missing
 * connection and a refusal give it back through release(), while a success keeps it. Since the
 * page can go away during a wait, a QPointer is tested before members are used again.
 */
#include "components/cadastro_form_frame/cadastro_form_frame.h"

#include "backend/api_requests/api_call_results.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "ui/overlays/notifier.h"

#include <QPointer>

namespace pdv {

CadastroFormFrame::CadastroFormFrame(Router &router, ScreenServices services, OptionalUsuario usuarioPdv,
                                     OptionalUsuario usuarioPdvAcesso, Setup setup, QObject *parent)
    : QObject(parent), m_router(router), m_services(std::move(services)), m_usuarioPdv(std::move(usuarioPdv)),
      m_usuarioPdvAcesso(std::move(usuarioPdvAcesso)), m_setup(std::move(setup)) {}

CadastroFormFrame::~CadastroFormFrame() = default;

QString CadastroFormFrame::authToken() const { return m_services.authToken ? m_services.authToken() : QString(); }

void CadastroFormFrame::setSalvando(bool salvando) {
    if (m_salvando == salvando) return;
    m_salvando = salvando;
    Q_EMIT salvandoChanged();
}

// The test and the set happen with no wait between them, so a second press during a save finds the
// flag already up and gets false.
bool CadastroFormFrame::begin() {
    if (m_salvando) return false;
    setSalvando(true);
    return true;
}

void CadastroFormFrame::release() { setSalvando(false); }

QCoro::Task<bool> CadastroFormFrame::checkOnline(QString titulo, QString mensagem) {
    bool online = false;
    try {
        // With no check wired, the result is false and the save stops as if offline.
        online = m_services.checkInternet && m_services.checkInternet();
    } catch (const std::exception &e) {
        // The operator sees why the state is unknown rather than a plain "offline".
        mensagem = errorText(e);
        LogService::w(QStringLiteral("(%1): sem o estado da conexão: %2").arg(m_setup.tag, mensagem));
    }
    // Recorded before the sheet opens, so onlineAoSalvar() already has the answer while the
    // operator reads it. A check that threw is recorded as false, not as none.
    m_onlineAoSalvar = online;
    if (online) co_return true;
    QCoro::Task<> sheet = fail(std::move(titulo), std::move(mensagem));
    co_await std::move(sheet);
    co_return false;
}

QCoro::Task<> CadastroFormFrame::showSheet(QString titulo, QString mensagem) {
    return m_services.notifier.notifyUntilClosed(std::move(mensagem), std::move(titulo),
                                                 schema::TiposDeNotificacao::error, std::nullopt, m_setup.sheetHeight);
}

// The sheet can outlast the form, so release() runs only if the frame is still there once it
// closes.
QCoro::Task<> CadastroFormFrame::fail(QString titulo, QString mensagem) {
    QPointer<CadastroFormFrame> self(this);
    QCoro::Task<> sheet = showSheet(std::move(titulo), std::move(mensagem));
    co_await std::move(sheet);
    if (self) release();
}

// save is taken by value so that its texts and callbacks stay alive in the coroutine across the
// waits.
QCoro::Task<> CadastroFormFrame::salvar(Save save) {
    if (!begin()) co_return;
    // The form's steps reach into the form, which owns this frame: while the frame lives, so does the form.
    QPointer<CadastroFormFrame> self(this);
    if (save.preparar) {
        QCoro::Task<> preparing = save.preparar();
        co_await std::move(preparing);
        if (!self) co_return;
    }
    QCoro::Task<bool> checking = checkOnline(save.conexaoTitulo, save.conexaoMensagem);
    const bool online = co_await std::move(checking);
    // No release() is needed when offline: checkOnline() went through fail(), which has already
    // freed the button.
    if (!self || !online) co_return;
    if (!save.validar()) {
        release();
        co_return;
    }
    QString recusa;
    // Without an id nothing is sent, logged or passed to respondido; the message joins the path of
    // a refusal below.
    if (save.semId) {
        recusa = save.semIdMensagem;
    } else {
        QCoro::Task<ApiCallResponse> sending = save.enviar();
        const ApiCallResponse response = co_await std::move(sending);
        if (!self) co_return;
        if (save.respondido) save.respondido(response);
        if (response.succeeded()) {
            saved();
            co_return;
        }
        LogService::w(QStringLiteral("(%1): %2: status %3").arg(m_setup.tag, save.logTexto).arg(response.statusCode()));
        recusa = apiErrorMessage(response);
        if (recusa.isEmpty()) recusa = save.mensagemPadrao;
    }
    // Here the button is freed before the refusal is told, whereas fail() frees it after its sheet
    // has closed.
    if (save.avisar) {
        release();
        save.avisar(recusa);
        co_return;
    }
    QCoro::Task<> sheet = fail(save.erroTitulo, recusa);
    co_await std::move(sheet);
}

Router::QueryParameters CadastroFormFrame::listQuery() const {
    return withoutNulls({{QStringLiteral("usuarioPdv"), usuarioParam(m_usuarioPdv)},
                         {QStringLiteral("usuarioPdvAcesso"), usuarioParam(m_usuarioPdvAcesso)}});
}

void CadastroFormFrame::saved() {
    Router::QueryParameters query = listQuery();
    // A CadastroListFrame whose parameters carry hasNewItem loads its list a second time after a
    // short pause.
    query.insert(QStringLiteral("hasNewItem"), QStringLiteral("true"));
    const QString route = m_setup.listRoute;
    // The lambda holds copies of the route and query and not this, so it does not depend on the
    // frame still existing when it runs.
    navigateLater(m_router, [route, query](Router &r) { r.replaceNamed(route, query); });
}

void CadastroFormFrame::voltar() {
    const Router::QueryParameters query = listQuery();
    const QString route = m_setup.listRoute;
    navigateLater(m_router, [route, query](Router &r) { r.replaceNamed(route, query); });
}

} // namespace pdv
