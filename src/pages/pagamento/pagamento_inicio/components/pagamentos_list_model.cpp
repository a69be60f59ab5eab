/*
 * Turns a sale's valid payments into tiles, shows the details of one and cancels one on request.
 * setVenda() fills m_validos and builds the tiles in the same order, so the index QML sends for a
 * tile also finds its payment. A cancellation passes through the table guard, a confirmation, an
 * authorization and the cancel call, in that order, and any of them can end it. The guard, the
 * authorizer and the cancel call come in through PagamentosListCalls, which pagamentosListCalls()
 * fills for the application. m_busy lets one removal through at a time.
 */
#include "pages/pagamento/pagamento_inicio/components/pagamentos_list_model.h"

#include "app_kit/actions/pagamento_actions.h"
#include "pages/pagamento/pagamento_inicio/table_operation_guard.h"
#include "app_kit/app_util.h"
#include "app_kit/qml_action.h"
#include "backend/schema/rules/validity_rules.h"
#include "components/nav_bar_payment/payment_icon_drawer.h"
#include "core/pdv_application/factories/make_payment_use_cases.h"
#include "core/pdv_application/use_cases/payment_use_cases.h"
#include "core/pessoa/domain/entities/usuario_pdv_entity.h"
#include "core/shared/application/decide_persistence_location.h"
#include "shared/async/clock.h"
#include "shared/helpers/format_money.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/gate/protected_gate.h"
#include "ui/overlays/notifier.h"

#include <QDebug>
#include <QPointer>
#include <QVariantMap>

#include <cmath>

namespace pdv {

namespace {

const QString pagamentosListTag = QStringLiteral("PAGAMENTOS");

QString confirmDescription() { return QStringLiteral("Essa ação não poderá ser desfeita."); }

} // namespace

PagamentosListCalls pagamentosListCalls(DialogHost &dialogs, std::shared_ptr<const AppDatabaseSource> databases,
                                        const Clock &clock, TableOperationState mesas) {
    // The lambdas keep references to dialogs and clock, so both must outlive the returned calls;
    // databases and mesas are captured by value.
    PagamentosListCalls calls;
    calls.guard = [&dialogs, mesas](TipoVenda tipo) { return canPerformTableOperation(dialogs, tipo, mesas); };
    calls.authorizer = [databases, &clock]() -> std::shared_ptr<const UserPolicyAuthorizer> {
        // Decided at each request for an authorizer, not once when the calls are built.
        const PersistenceLocation location =
            decidePersistenceLocationByStrategy(false, PersistenceStrategy::letEnviromentDecide);
        return makeCancelPayment(location, databases, clock);
    };
    calls.cancel = [databases, &clock](VendaEntityStruct venda, UsuarioPdvEntityStruct usuario, QString id) {
        return pagamentoCancelPagamentoAction(databases, clock, std::move(venda), std::move(usuario), std::move(id));
    };
    return calls;
}

QString pagamentoValorPlainText(double valor) {
    // NaN and the infinities are shown as zero.
    return formatMoney(std::isfinite(valor) ? valor : 0, true);
}

QString pagamentoValorTileText(double valor) {
    const QString text = formatNumber(valor, FormatType::custom, std::nullopt, std::nullopt,
                                      QStringLiteral("#,##0.00"), QStringLiteral("pt_BR"));
    // A tile never shows an empty amount: if formatting yields nothing, it reads as zero.
    return text.isEmpty() ? QStringLiteral("0,00") : text;
}

PagamentoIcon pagamentoIconFor(const QString &formaFiscalNome) {
    if (formaFiscalNome == u"dinheiro") return {PaymentIconDrawer::dinheiro(), 28};
    if (formaFiscalNome == u"pix") return {PaymentIconDrawer::pix(), 28};
    if (formaFiscalNome == u"cartao_credito" || formaFiscalNome == u"cartao_debito") return {PaymentIconDrawer::cartao(), 28};
    if (formaFiscalNome == u"vale_alimentacao" || formaFiscalNome == u"vale_refeicao" ||
        formaFiscalNome == u"vale_presente" || formaFiscalNome == u"vale_combustivel") {
        return {PaymentIconDrawer::vale(), 35};
    }
    // The names are compared exactly, case included, so "Pix" or an empty name ends here with a
    // default icon.
    return {};
}

PagamentosListModel::PagamentosListModel(PagamentosListCalls calls, DialogHost &dialogs, Notifier &notifier,
                                         PasswordPrompter &prompter, const Clock &clock, QObject *parent)
    : QObject(parent),
      m_calls(std::move(calls)),
      m_dialogs(dialogs),
      m_notifier(notifier),
      m_prompter(prompter),
      m_clock(clock) {}

void PagamentosListModel::setVenda(std::optional<VendaEntityStruct> venda) {
    m_venda = std::move(venda);
    // Without a sale the list becomes empty, and the signal below still goes out so that the old
    // tiles disappear.
    m_validos = m_venda ? PagamentoRules::getValidos(m_venda->pagamentos()) : std::vector<PagamentoEntityStruct>{};
    QVariantList tiles;
    // Walks m_validos rather than the sale's own payments: skipping or reordering an entry here
    // would make a tap act on another payment.
    for (const PagamentoEntityStruct &pagamento : m_validos) {
        const MeioPagamentoEntityStruct &meio = pagamento.meioPagamento();
        const PagamentoIcon icon = pagamentoIconFor(meio.formaPagamentoFiscal().nome());
        tiles.append(QVariantMap{{QStringLiteral("pagamentoId"), pagamento.id()},
                                 {QStringLiteral("nome"), meio.nome()},
                                 {QStringLiteral("valorTexto"), pagamentoValorTileText(pagamento.valor())},
                                 {QStringLiteral("iconSvg"), icon.svg},
                                 {QStringLiteral("iconSize"), icon.size}});
    }
    m_tiles = std::move(tiles);
    Q_EMIT tilesChanged();
}

double PagamentosListModel::stripHeight(double screenWidth) {
    // The limits belong to the wider step: 386 gives 45, 387 gives 60, 766 still gives 60 and 767
    // gives 70.
    if (screenWidth < 387) return 45;
    if (screenWidth < 767) return 60;
    return 70;
}

QCoro::QmlTask PagamentosListModel::showPaymentInfo(int index) {
    return qmlAction(showPaymentInfoAsync(index), pagamentosListTag, &m_notifier);
}

QCoro::QmlTask PagamentosListModel::removePagamento(int index) {
    return qmlAction(removePagamentoAsync(index), pagamentosListTag, &m_notifier);
}

QCoro::Task<> PagamentosListModel::showPaymentInfoAsync(int index) {
    // The list may have been replaced since QML took the index, so one out of range does nothing.
    // The negative test comes before the cast to an unsigned type.
    if (index < 0 || size_t(index) >= m_validos.size()) co_return;
    const PagamentoEntityStruct pagamento = m_validos[size_t(index)];
    // Worded relative to the injected clock once, before the dialog opens; it does not advance
    // while the dialog is shown.
    const QString lancamento =
        dateTimeFormat(QStringLiteral("relative"), pagamento.dataCriacao(), QStringLiteral("pt_BR"), m_clock);
    const QStringList lines{QStringLiteral("Meio pagamento: ") + pagamento.meioPagamento().nome(),
                            QStringLiteral("Valor: ") + pagamentoValorPlainText(pagamento.valor()),
                            QStringLiteral("Realizado por: ") + pagamento.realizadoPor().nome(),
                            QStringLiteral("Lançamento: ") + lancamento};
    QCoro::Task<> showing = m_dialogs.informational(QStringLiteral("Informações do pagamento"), lines, true);
    co_await std::move(showing);
}

QCoro::Task<std::optional<bool>> PagamentosListModel::confirmRemoval(bool tef) {
    // A payment made through TEF needs a typed word, while the others need only a button. Both
    // ways hand the answer on as it came, so the caller can still tell a refusal from no answer.
    if (tef) {
        QCoro::Task<std::optional<bool>> asking = m_dialogs.confirmWithText(
            QStringLiteral("Cancelar pagamento efetivado?"),
            QStringLiteral("Este pagamento foi efetivado via TEF. Por segurança, digite CANCELAR abaixo para "
                           "confirmar o cancelamento."),
            QStringLiteral("Confirmar"), QStringLiteral("Voltar"), QStringLiteral("cancelar"));
        const std::optional<bool> answer = co_await std::move(asking);
        co_return answer;
    }
    QCoro::Task<std::optional<bool>> asking =
        m_dialogs.confirm(QStringLiteral("Tem certeza que deseja cancelar este pagamento?"), QStringLiteral("Confirmar"),
                          QStringLiteral("Cancelar"), confirmDescription());
    const std::optional<bool> answer = co_await std::move(asking);
    co_return answer;
}

QCoro::Task<std::optional<UsuarioPdvEntityStruct>> PagamentosListModel::authorizeRemoval(VendaEntityStruct venda) {
    const std::shared_ptr<const UserPolicyAuthorizer> authorizer = m_calls.authorizer();
    const UsuarioPdvEntity responsavel = UsuarioPdvEntity::fromStruct(venda.ultimoResponsavel());
    // The sale's last responsible user is tried first, and no password is asked if the policy
    // accepts them. Otherwise the user returned is the one the password prompt identified, and the
    // cancellation is made in that user's name.
    if (authorizer->authorize(responsavel)) co_return responsavel.toStruct();
    PasswordInputRenderer renderer;
    // Capturing the shared pointer by value keeps the authorizer alive for as long as the prompt
    // holds this callback.
    renderer.authorizeByPassword = [authorizer](QString password) {
        return authorizer->authorizeByPassword(std::move(password));
    };
    QCoro::Task<std::optional<UsuarioPdvEntity>> prompting = m_prompter.renderModal(std::move(renderer));
    const std::optional<UsuarioPdvEntity> typed = co_await std::move(prompting);
    // No user from the prompt means no authorization; the caller then stops without an error
    // message.
    if (!typed) co_return std::nullopt;
    co_return typed->toStruct();
}

QCoro::Task<> PagamentosListModel::removePagamentoAsync(int index) {
    if (m_busy || !m_venda) co_return;
    if (index < 0 || size_t(index) >= m_validos.size()) co_return;
    // Payment and sale are copied because setVenda() may replace both during the waits below. What
    // is cancelled is then the payment the operator was asked about, even if its tile has moved.
    const PagamentoEntityStruct pagamento = m_validos[size_t(index)];
    const VendaEntityStruct venda = *m_venda;
    QPointer<PagamentosListModel> self(this);
    // Set before the first wait, so a second tap during the guard or a dialog returns at the test
    // above.
    setBusy(true);
    // The model may be gone after any step; busy is cleared on every way out while it lives.
    struct BusyReset {
        QPointer<PagamentosListModel> model;
        ~BusyReset() {
            // The pointer turns null when the model is destroyed, so the cleanup then does
            // nothing.
            if (model) model->setBusy(false);
        }
    } reset{self};

    QCoro::Task<std::optional<bool>> guarding = m_calls.guard(m_tipoVenda);
    const std::optional<bool> allowed = co_await std::move(guarding);
    // Only a true answer continues; false and an absent answer both stop the removal.
    if (!self || allowed != true) co_return;

    const std::optional<bool> confirmed = co_await confirmRemoval(pagamento.isTefUsed());
    if (!self) co_return;
    // Called before the answer is acted on, so the hook also hears of refusals and of a dialog
    // left unanswered.
    if (m_onRemoveConfirmed) m_onRemoveConfirmed(confirmed);
    if (confirmed != true) co_return;

    const std::optional<UsuarioPdvEntityStruct> canceller = co_await authorizeRemoval(venda);
    if (!self || !canceller) co_return;

    QCoro::Task<TryModifyVendaOutputStruct> cancelling = m_calls.cancel(venda, *canceller, pagamento.id());
    const TryModifyVendaOutputStruct result = co_await std::move(cancelling);
    if (!self) co_return;
    if (m_onRemoveResult) m_onRemoveResult(result);
    if (result.success()) {
        // The tiles are not rebuilt here; they change when the new sale comes back through
        // setVenda().
        if (m_onVendaChanged) m_onVendaChanged(result.venda());
        co_return;
    }
    // Cleared before the wait, so the list is not held busy until the operator closes the error
    // message.
    setBusy(false);
    QCoro::Task<> sheet = m_notifier.notifyUntilClosed(result.message(), QStringLiteral("Erro ao cancelar pagamento"),
                                                       schema::TiposDeNotificacao::error, std::nullopt, 130.0);
    co_await std::move(sheet);
}

void PagamentosListModel::setBusy(bool busy) {
    if (m_busy == busy) return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

} // namespace pdv
