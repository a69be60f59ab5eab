/*
 * Backs the sale screen's bar: its buttons and menu choices end in callbacks from m_host, in
 * m_openConta or in the sales menu's handler. The bill, payment and save first check m_notReady
 * and then only call notReadyTapped; the menu passes that flag on instead. QML enters through the
 * QmlTask methods, which wrap the Async ones with the tag and the reporter.
 */
#include "components/nav_bar_sales/nav_bar_sales_model.h"

#include "app_kit/qml_action.h"

#include <QPointer>

#include <exception>

namespace pdv {

namespace {

const QString kBarraVendaTag = QStringLiteral("BARRA VENDA");

QCoro::Task<> barraVendaNada() { co_return; }

} // namespace

NavBarSalesModel::NavBarSalesModel(FloatingSalesMenuServices menu, OpenConta openConta, QObject *parent)
    : PageModel(parent), m_menu(std::move(menu)), m_openConta(std::move(openConta)) {}

void NavBarSalesModel::setNotReady(bool notReady) {
    if (m_notReady == notReady) return;
    m_notReady = notReady;
    Q_EMIT notReadyChanged();
}

void NavBarSalesModel::setSaving(bool saving) {
    if (m_saving == saving) return;
    m_saving = saving;
    Q_EMIT savingChanged();
    onUpdate();
}

void NavBarSalesModel::notReadyTapped() {
    if (m_host.onNotReady) m_host.onNotReady();
}

QCoro::QmlTask NavBarSalesModel::conta() { return qmlAction(contaAsync(), kBarraVendaTag, &m_menu.reporter); }

QCoro::QmlTask NavBarSalesModel::pagar() { return qmlAction(pagarAsync(), kBarraVendaTag, &m_menu.reporter); }

QCoro::QmlTask NavBarSalesModel::salvar() { return qmlAction(salvarAsync(), kBarraVendaTag, &m_menu.reporter); }

QCoro::QmlTask NavBarSalesModel::handleFloatingMenuIntent(const QVariant &intent) {
    const std::optional<FloatingSalesMenuIntent> chosen = floatingSalesMenuIntentFrom(intent);
    // No reporter is passed, as the empty task cannot fail.
    if (!chosen) return qmlAction(barraVendaNada(), kBarraVendaTag, nullptr);
    return qmlAction(handleFloatingMenuIntentAsync(*chosen), kBarraVendaTag, &m_menu.reporter);
}

QCoro::Task<> NavBarSalesModel::contaAsync() {
    if (m_notReady) {
        notReadyTapped();
        co_return;
    }
    if (!m_openConta) co_return;
    const VendaEntityStruct venda = m_venda.value_or(VendaEntityStruct());
    QCoro::Task<> opening = m_openConta(venda);
    co_await std::move(opening);
}

QCoro::Task<> NavBarSalesModel::pagarAsync() {
    if (m_notReady) {
        notReadyTapped();
        co_return;
    }
    if (!m_host.onPayment) co_return;
    // The copy lives in the coroutine frame, so a setHost during the payment cannot destroy the
    // callable while it is in use.
    const std::function<QCoro::Task<>()> onPayment = m_host.onPayment;
    QCoro::Task<> paying = onPayment();
    co_await std::move(paying);
}

QCoro::Task<> NavBarSalesModel::salvarAsync() {
    if (m_notReady) {
        notReadyTapped();
        co_return;
    }
    // A second press during a save ends here. Nothing is awaited between this check and
    // setSaving(true), so two saves cannot both get through.
    if (m_saving || !m_host.onSave) co_return;
    QPointer<NavBarSalesModel> self(this);
    const std::function<QCoro::Task<>()> onSave = m_host.onSave;
    setSaving(true);
    std::exception_ptr failure;
    try {
        QCoro::Task<> saving = onSave();
        co_await std::move(saving);
    } catch (...) {
        failure = std::current_exception();
    }
    // The flag is cleared before the rethrow, or a failed save would leave it set and block later
    // ones. The check of self covers a model destroyed during the save.
    if (self) self->setSaving(false);
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<> NavBarSalesModel::handleFloatingMenuIntentAsync(FloatingSalesMenuIntent intent) {
    QPointer<NavBarSalesModel> self(this);
    FloatingSalesMenuContext context;
    context.venda = m_venda.value_or(VendaEntityStruct());
    // The menu handler reads this only for the cancel; identification and both histories run even
    // while the sale is not ready.
    context.sincronizando = m_notReady;
    context.showSyncingMessage = m_host.onNotReady;
    context.cancelVenda = m_host.onCancel;
    // The dialog works on the sale as it is now; the screen's may gain lines before it closes.
    if (m_host.onVendaIdentificada) {
        // Keeps the sale as it was at the choice and passes it beside the new one. Without a host
        // callback onVendaChanged stays empty and the handler skips it.
        context.onVendaChanged = [host = m_host.onVendaIdentificada, antes = context.venda](VendaEntityStruct venda) {
            host(antes, std::move(venda));
        };
    }
    // Captures the QPointer rather than this, since the cancel calls it again after its wait, when
    // the bar may be gone.
    context.rebuild = [self] {
        if (self) self->onUpdate();
    };
    QCoro::Task<> handling = handleFloatingSalesMenuIntent(m_menu, intent, std::move(context));
    co_await std::move(handling);
    if (self) self->onUpdate();
}

} // namespace pdv
