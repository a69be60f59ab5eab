/*
 * Backs the payment bar: it keeps a copy of the sale and turns presses and menu choices into
 * dialog openings or screen callbacks. QML calls the QmlTask methods, which wrap the Async ones
 * with the tag and the reporter. A sale changed in a dialog goes only to m_onVendaChanged; m_venda
 * changes solely in setVenda, so the screen must send the new sale back for the bar to use it.
 */
#include "components/nav_bar_payment/nav_bar_payment_model.h"

#include "app_kit/qml_action.h"

#include <QPointer>
#include <QVariant>

namespace pdv {

namespace {

const QString navBarPaymentTag = QStringLiteral("BARRA_PAGAMENTO");

// Gives an ignored menu choice a task to return, since the QML entry point has to answer with a
// QmlTask.
QCoro::Task<> nothingToDo() { co_return; }

} // namespace

QString toString(FloatingPaymentMenuIntent intent) {
    switch (intent) {
    case FloatingPaymentMenuIntent::taxas: return QStringLiteral("FloatingPaymentMenuIntent.taxas");
    case FloatingPaymentMenuIntent::descontoAcrescimo: return QStringLiteral("FloatingPaymentMenuIntent.descontoAcrescimo");
    case FloatingPaymentMenuIntent::cpfCnpjNoCupom: return QStringLiteral("FloatingPaymentMenuIntent.cpfCnpjNoCupom");
    }
    return {};
}

QCoro::Task<> PlaceholderVendaDialogOpeners::openConta(VendaEntityStruct) { co_return; }

QCoro::Task<std::optional<VendaEntityStruct>> PlaceholderVendaDialogOpeners::openTaxas(VendaEntityStruct) {
    co_return std::nullopt;
}

QCoro::Task<std::optional<VendaEntityStruct>> PlaceholderVendaDialogOpeners::openDescontoAcrescimo(VendaEntityStruct) {
    co_return std::nullopt;
}

NavBarPaymentModel::NavBarPaymentModel(VendaDialogOpeners &openers, ActionFailureReporter &reporter, QObject *parent)
    : PageModel(parent), m_openers(openers), m_reporter(reporter) {}

void NavBarPaymentModel::setVenda(std::optional<VendaEntityStruct> venda) {
    m_venda = std::move(venda);
    // Sent on every call, without comparing the old and the new sale.
    Q_EMIT vendaChanged();
}

QCoro::QmlTask NavBarPaymentModel::conta() { return qmlAction(contaAsync(), navBarPaymentTag, &m_reporter); }

QCoro::QmlTask NavBarPaymentModel::finalizar() { return qmlAction(finalizarAsync(), navBarPaymentTag, &m_reporter); }

QCoro::QmlTask NavBarPaymentModel::handleFloatingMenuIntent(const QVariant &intent) {
    bool ok = false;
    const int index = intent.toInt(&ok);
    // The 2 is the index of cpfCnpjNoCupom, the last entry; 3 or -1 ends in nothingToDo. A new
    // entry needs this bound raised.
    if (!intent.isValid() || !ok || index < 0 || index > 2) return qmlAction(nothingToDo(), navBarPaymentTag, &m_reporter);
    return qmlAction(handleFloatingMenuIntentAsync(FloatingPaymentMenuIntent(index)), navBarPaymentTag, &m_reporter);
}

QCoro::Task<> NavBarPaymentModel::contaAsync() {
    VendaEntityStruct venda = m_venda.value_or(VendaEntityStruct());
    QCoro::Task<> showing = m_openers.openConta(std::move(venda));
    co_await std::move(showing);
}

QCoro::Task<> NavBarPaymentModel::finalizarAsync() {
    if (!m_onFinalizar) co_return;
    QCoro::Task<> finishing = m_onFinalizar();
    co_await std::move(finishing);
}

QCoro::Task<> NavBarPaymentModel::handleFloatingMenuIntentAsync(FloatingPaymentMenuIntent intent) {
    QPointer<NavBarPaymentModel> self(this);
    switch (intent) {
    case FloatingPaymentMenuIntent::taxas:
    case FloatingPaymentMenuIntent::descontoAcrescimo: {
        // Leaves the switch rather than the coroutine, so onUpdate below still runs without a
        // sale.
        if (!m_venda) break;
        // The dialog gets its own copy, so a setVenda while it is open does not change what it
        // works on.
        VendaEntityStruct venda = *m_venda;
        QCoro::Task<std::optional<VendaEntityStruct>> opening =
            intent == FloatingPaymentMenuIntent::taxas ? m_openers.openTaxas(std::move(venda))
                                                       : m_openers.openDescontoAcrescimo(std::move(venda));
        const std::optional<VendaEntityStruct> changed = co_await std::move(opening);
        // The model may have been destroyed while the dialog was open; handOver and onUpdate both
        // need it alive.
        if (!self) co_return;
        handOver(changed);
        break;
    }
    case FloatingPaymentMenuIntent::cpfCnpjNoCupom: {
        // Needs no sale, unlike the two entries above, and the callback hands nothing back.
        if (!m_onCpfCnpjNoCupom) break;
        QCoro::Task<> asking = m_onCpfCnpjNoCupom();
        co_await std::move(asking);
        if (!self) co_return;
        break;
    }
    }
    onUpdate();
}

void NavBarPaymentModel::handOver(const std::optional<VendaEntityStruct> &changed) {
    // An empty answer means that nothing was saved, so the screen is not called.
    if (changed && m_onVendaChanged) m_onVendaChanged(*changed);
}

} // namespace pdv
