/*
 * Collects a table number on the keypad and asks the injected m_addMesa to open that table. Key
 * presses edit m_numero, which is also the text shown. A confirm copies that number, waits for the
 * result, and then either closes the sheet and moves on to the sale, or shows the error and keeps
 * the number. m_confirmando covers the whole confirm, error message included, while m_abrindo
 * covers only the wait for the request.
 */
#include "pages/mesa/abrir_mesas/components/floating_add_table_model.h"

#include "app_kit/app_router.h"
#include "app_kit/nav/route_pages.h"
#include "backend/schema/util/param_serialization.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "ui/overlays/notifier.h"

#include <QPointer>
#include <QQmlEngine>

namespace pdv {

namespace {
const QString kPainelTag = QStringLiteral("NOVA_MESA");
} // namespace

FloatingAddTableModel::FloatingAddTableModel(Router &router, Notifier &notifier, AddMesa addMesa,
                                             UsuarioPdvEntityStruct usuarioPdv, QStringList numerosAbertos,
                                             QObject *parent)
    : PageModel(parent), m_router(router), m_notifier(notifier), m_addMesa(std::move(addMesa)),
      m_usuario(std::move(usuarioPdv)), m_abertas(std::move(numerosAbertos)), m_teclado(new MesaTecladoModel(this)) {
    // The parent given above already owns the keypad model; pinning the ownership keeps the QML
    // engine from ever deleting it.
    QQmlEngine::setObjectOwnership(m_teclado, QQmlEngine::CppOwnership);
}

void FloatingAddTableModel::setConfirmando(bool confirmando) {
    if (m_confirmando == confirmando) return;
    m_confirmando = confirmando;
    Q_EMIT stateChanged();
}

void FloatingAddTableModel::digito(const QString &digito) {
    // The size is tested before front(), which an empty string does not allow. Comparing with '0'
    // to '9' also drops the digits of other scripts.
    if (m_confirmando || digito.size() != 1 || digito.front() < u'0' || digito.front() > u'9') return;
    const QString atual = m_numero.value_or(QString());
    // Leading zeros count as digits: 0, 0, 7 gives "007", and a fourth key is ignored.
    if (atual.size() >= maxDigitos) return;
    m_numero = atual + digito;
    Q_EMIT stateChanged();
    onUpdate();
}

void FloatingAddTableModel::apagar() {
    if (m_confirmando || !m_numero) return;
    // Deleting the last digit leaves an empty string, not an absent number, so numero() reads the
    // same as at the start but confirmar() behaves differently.
    m_numero->chop(1);
    Q_EMIT stateChanged();
    onUpdate();
}

void FloatingAddTableModel::cancelar() {
    if (m_confirmando) return;
    Q_EMIT fecharSolicitado();
}

void FloatingAddTableModel::confirmar() { detach(confirmarAsync(), kPainelTag); }

QCoro::Task<> FloatingAddTableModel::confirmarAsync() {
    // Nothing typed since the panel opened; an emptied number still goes on and is refused there.
    if (m_confirmando || !m_numero) co_return;
    QPointer<FloatingAddTableModel> self(this);
    // Set before setConfirmando(), whose single stateChanged then announces both flags.
    m_abrindo = true;
    setConfirmando(true);
    const QString numero = *m_numero;
    QCoro::Task<TryModifyVendaOutputStruct> criando = m_addMesa(m_usuario, numero, m_abertas);
    const TryModifyVendaOutputStruct resultado = co_await std::move(criando);
    // The panel may be destroyed during the wait, so no member is touched before this test.
    if (!self) co_return;
    m_abrindo = false;
    Q_EMIT stateChanged();
    m_resultado = resultado;
    if (resultado.success()) {
        const VendaEntityStruct venda = resultado.hasVenda() ? resultado.venda() : VendaEntityStruct();
        const Router::QueryParameters query = withoutNulls({
            {QStringLiteral("usuarioPdv"), usuarioParam(m_usuario)},
            {QStringLiteral("mesaNumber"), numero},
            {QStringLiteral("existentMesa"), QStringLiteral("true")},
            {QStringLiteral("fromContext"), serializeParam(venda)},
        });
        Q_EMIT fecharSolicitado();
        navigateLater(m_router, [query](Router &r) { r.replaceNamed(QStringLiteral("VendaMesa"), query); });
        setConfirmando(false);
        co_return;
    }
    // The number stays so that the operator can correct it.
    QCoro::Task<> avisando = m_notifier.notifyUntilClosed(resultado.message(), QStringLiteral("Erro ao abrir mesa"),
                                                          schema::TiposDeNotificacao::error);
    co_await std::move(avisando);
    if (!self) co_return;
    // The keys stay locked until the error message has been closed.
    setConfirmando(false);
    onUpdate();
}

} // namespace pdv
