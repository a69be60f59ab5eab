/*
 * Holds a sharing switch and an address in memory while the page is open, and signals the view
 * when either changes.
 */
#include "pages/configurar/conexao/conexao_model.h"

#include "app_kit/app_router.h"

namespace pdv {

QString primeiraMaiuscula(const QString &texto) {
    if (texto.isEmpty()) return texto;
    return texto.left(1).toUpper() + texto.mid(1);
}

ConexaoModel::ConexaoModel(Router &router, QObject *parent) : PageModel(parent), m_router(router) {}

void ConexaoModel::start() {
    // An unset switch differs from false, so the first call stores false and signals; later calls
    // keep the operator's choice.
    if (!m_switchValue) setCompartilhar(false);
}

void ConexaoModel::setCompartilhar(bool value) {
    if (m_switchValue == value) return;
    m_switchValue = value;
    Q_EMIT compartilharChanged();
}

void ConexaoModel::setEndereco(const QString &texto) {
    const QString formatado = primeiraMaiuscula(texto);
    // With "Servidor" stored, typing "servidor" changes nothing here, yet the signal makes the
    // view read the capital back.
    if (formatado == m_endereco) {
        // The view may still show the lowercase letter just typed.
        if (formatado != texto) Q_EMIT enderecoChanged();
        return;
    }
    m_endereco = formatado;
    Q_EMIT enderecoChanged();
}

void ConexaoModel::voltar() {
    navigateLater(m_router, [](Router &r) { r.replaceNamed(QStringLiteral("HomePage")); });
}

} // namespace pdv
