#include "components/cadastro_form_frame/cadastro_form_frame.h"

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

bool CadastroFormFrame::begin() {
    if (m_salvando) return false;
    setSalvando(true);
    return true;
}

void CadastroFormFrame::release() { setSalvando(false); }

QCoro::Task<bool> CadastroFormFrame::checkOnline(QString titulo, QString mensagem) {
    bool online = false;
    try {
        online = m_services.checkInternet && m_services.checkInternet();
    } catch (const std::exception &e) {
        // The operator sees why the state is unknown rather than a plain "offline".
        mensagem = errorText(e);
        LogService::w(QStringLiteral("(%1): sem o estado da conexão: %2").arg(m_setup.tag, mensagem));
    }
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

QCoro::Task<> CadastroFormFrame::fail(QString titulo, QString mensagem) {
    QPointer<CadastroFormFrame> self(this);
    QCoro::Task<> sheet = showSheet(std::move(titulo), std::move(mensagem));
    co_await std::move(sheet);
    if (self) release();
}

Router::QueryParameters CadastroFormFrame::listQuery() const {
    return withoutNulls({{QStringLiteral("usuarioPdv"), usuarioParam(m_usuarioPdv)},
                         {QStringLiteral("usuarioPdvAcesso"), usuarioParam(m_usuarioPdvAcesso)}});
}

void CadastroFormFrame::saved() {
    Router::QueryParameters query = listQuery();
    query.insert(QStringLiteral("hasNewItem"), QStringLiteral("true"));
    const QString route = m_setup.listRoute;
    navigateLater(m_router, [route, query](Router &r) { r.replaceNamed(route, query); });
}

void CadastroFormFrame::voltar() {
    const Router::QueryParameters query = listQuery();
    const QString route = m_setup.listRoute;
    navigateLater(m_router, [route, query](Router &r) { r.replaceNamed(route, query); });
}

} // namespace pdv
