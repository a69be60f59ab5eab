/*
 * Runs the payment screen: it holds the sale and the amount typed on the keypad, and carries out
 * paying, identifying the client, setting the consumer document and closing the sale. A changed
 * sale comes in through setVenda, which hands it to the nav bar and the payments strip and tells
 * the view. Backend work goes through the functions that pagamentoInicioCalls binds, so the model
 * knows their results but not their workings. Closing runs from finalizarAsync to finalizarSteps,
 * the fiscal dialog, onOptionSelected and finalizarVenda, which leaves for the confirmation page.
 * The page may be destroyed during a wait, so the coroutines that touch the model afterwards test
 * a QPointer first, and busy flags hold back repeated taps.
 */
#include "pages/pagamento/pagamento_inicio/pagamento_inicio_model.h"

#include "app_kit/actions/pagamento_new_pagamento_action.h"
#include "pages/pagamento/pagamento_inicio/table_operation_guard.h"
#include "app_kit/actions/venda_finaliza_venda.h"
#include "app_kit/actions/venda_persist_documento_cpf_cnpj_action.h"
#include "app_kit/app_router.h"
#include "app_kit/app_util.h"
#include "app_kit/custom_functions.h"
#include "app_kit/qml_action.h"
#include "backend/schema/rules/validity_rules.h"
#include "backend/schema/util/param_serialization.h"
#include "components/nav_bar_payment/nav_bar_payment_model.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pessoa/domain/entities/cliente_entity.h"
#include "core/venda/domain/services/venda_domain_service.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/overlays/notifier.h"

#include <QCoreApplication>
#include <QPointer>

#include <chrono>

namespace pdv {

namespace {

const QString kPagamentoTag = QStringLiteral("PAGAMENTO");
constexpr double kSheetHeight = 130;
constexpr double kFinalizaErrorHeight = 160;
constexpr std::chrono::milliseconds kConfirmacaoFade{200};

// An already finished task, so that addPagamento has something to give QML when the index matches
// no method.
QCoro::Task<> nothing() {
    co_return;
}

// Points into the caller's vector, so the result lasts no longer than that vector. An index below
// zero or past the end gives null: with three methods, 2 is the last one accepted.
const MeioPagamentoEntityStruct *meioAt(const std::vector<MeioPagamentoEntityStruct> &meios, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= meios.size()) return nullptr;
    return &meios[static_cast<std::size_t>(index)];
}

// The dialogs keep their callbacks only while they are open: the work runs in frames of its own.
QCoro::Task<bool> persistWhileAlive(QPointer<PagamentoInicioModel> model, QString documento, bool silent) {
    // The page may have gone while the dialog stood open; false then tells the dialog that nothing
    // was stored.
    if (!model) co_return false;
    QCoro::Task<bool> persisting = model->persistDocumentoFromFiscalModal(std::move(documento), silent);
    const bool ok = co_await std::move(persisting);
    co_return ok;
}

// The pointer is tested once, before the start; from there the model's own coroutine watches over
// its lifetime.
QCoro::Task<> optionWhileAlive(QPointer<PagamentoInicioModel> model, FiscalOption option) {
    if (!model) co_return;
    QCoro::Task<> going = model->onOptionSelected(option);
    co_await std::move(going);
}

// The result is dropped because finalizarVenda shows its own failure and does its own navigation,
// while the dialog's callback wants a task without a value.
QCoro::Task<> finalizarWhileAlive(QPointer<PagamentoInicioModel> model, FiscalPayload payload) {
    if (!model) co_return;
    QCoro::Task<bool> finishing = model->finalizarVenda(std::move(payload));
    (void)co_await std::move(finishing);
}

} // namespace

// Two decimals with Brazilian separators, so 1234.5 reads "1.234,50". An empty answer from the
// formatter becomes "0,00", so the cards have a number to show.
QString pagamentoInicioMoney(double value) {
    const QString text = formatNumber(value, FormatType::custom, std::nullopt, std::nullopt, QStringLiteral("#,##0.00"),
                                      QStringLiteral("pt_BR"));
    return text.isEmpty() ? QStringLiteral("0,00") : text;
}

// Binds the model's calls to the real actions. The context and the table state are copied into the
// functions, but the dialogs are held by reference and must outlive what is returned.
PagamentoInicioCalls pagamentoInicioCalls(DialogHost &dialogs, VendaActionsContext context,
                                          TableOperationState mesas) {
    PagamentoInicioCalls calls;
    calls.guard = [&dialogs, mesas](TipoVenda tipoVenda) {
        return canPerformTableOperation(dialogs, tipoVenda, mesas);
    };
    calls.novoPagamento = [context](VendaEntityStruct venda, UsuarioPdvEntityStruct usuario,
                                    MeioPagamentoEntityStruct meio, double valor) {
        return pagamentoNewPagamentoAction(context, std::move(venda), std::move(usuario), std::move(meio), valor);
    };
    // persistDocumento and canFinalize keep this reference, not a copy, so the clock it names must
    // outlive them as well.
    const Clock &clock = context.clock;
    calls.persistDocumento = [&clock](VendaEntityStruct venda, QString documento) {
        return vendaPersistDocumentoCpfCnpjAction(clock, std::move(venda), std::move(documento));
    };
    calls.finalizaVenda = [context](VendaEntityStruct venda, FiscalPayload payload) {
        return vendaFinalizaVenda(context, std::move(venda), std::move(payload));
    };
    // Answers by throwing: canFinalizeVenda takes a plain return as a yes and a
    // ValidationDomainError as the refusal, whose message it shows.
    calls.canFinalize = [&clock](const VendaEntityStruct &venda) {
        VendaDomainService::canFinalize(*VendaDomainMapper::fromStruct(venda, clock));
    };
    return calls;
}

// Cash first, then the rest, each group in the profile's order: credit, dinheiro, pix becomes
// dinheiro, credit, pix. The view knows a method by its index, so meios(), addPagamento and
// showMeioPagamentoInfoAsync must take the list from here; a different order in one of them would
// charge or describe the wrong method.
std::vector<MeioPagamentoEntityStruct> orderedMeiosPagamento(const VendaEntityStruct &venda) {
    const std::vector<MeioPagamentoEntityStruct> &meios = venda.ultimoResponsavel().perfilPdv().acessoMeiosPagamento();
    std::vector<MeioPagamentoEntityStruct> ordered;
    ordered.reserve(meios.size());
    for (const MeioPagamentoEntityStruct &meio : meios) {
        if (meio.formaPagamentoFiscal().nome() == u"dinheiro") ordered.push_back(meio);
    }
    for (const MeioPagamentoEntityStruct &meio : meios) {
        if (meio.formaPagamentoFiscal().nome() != u"dinheiro") ordered.push_back(meio);
    }
    return ordered;
}

// The nav bar and the payments strip are children of this object and are deleted with it. Both
// must exist before the first setVenda, which uses them without a null test.
PagamentoInicioModel::PagamentoInicioModel(Router &router, PagamentoInicioServices services,
                                           PagamentoInicioParams params, QObject *parent)
    : PageModel(parent), m_router(router), m_services(std::move(services)), m_params(std::move(params)) {
    m_navBar = new NavBarPaymentModel(*m_services.navBarOpeners, m_services.notifier, this);
    m_navBar->setOnFinalizar([this]() { return finalizarAsync(); });
    // A sale changed inside the nav bar returns through setVenda, so the strip and the view get
    // the same one; the strip's callback below does likewise.
    m_navBar->setOnVendaChanged([this](VendaEntityStruct venda) { setVenda(std::move(venda)); });
    m_navBar->setOnCpfCnpjNoCupom([this]() { return openDocumentoCupomModalAsync(); });

    m_pagamentos = new PagamentosListModel(m_services.pagamentosCalls, m_services.dialogs, m_services.notifier,
                                           m_services.prompter, m_services.clock, this);
    m_pagamentos->setTipoVenda(m_params.tipoVenda);
    m_pagamentos->setOnVendaChanged([this](VendaEntityStruct venda) { setVenda(std::move(venda)); });
    // Without a scheduler or an application object there is no reader; m_reader stays null, which
    // is why its uses test it.
    if (m_services.scheduler && QCoreApplication::instance()) {
        // Under the screen's dialogs too: a scan's Enter must not press their focused choice.
        m_reader = std::make_unique<BarcodeHidInput>(*m_services.scheduler, BarcodeHidInput::Pause{},
                                                     std::function<bool()>{}, BarcodeHidInput::UnderDialogs::read);
        // Installed on the application, the filter sees the events of its objects whichever of
        // them has the focus, so a scan is caught without a field to receive it.
        QCoreApplication::instance()->installEventFilter(this);
    }
}

// The filter comes off before the reader is disposed, so no event arrives for a reader already
// shut down. The reader is disposed here too, for a page deleted without a dispose().
PagamentoInicioModel::~PagamentoInicioModel() {
    if (m_reader && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    if (m_reader) m_reader->disposeBarcodeReader();
}

// Passes events to the reader until the page is disposed. Returning true ends the event here, so
// keys the reader takes as part of a scan don't reach the focused control. The notice is detached
// because a filter has to answer at once and can't wait for a sheet to close.
bool PagamentoInicioModel::eventFilter(QObject *watched, QEvent *event) {
    if (!m_reader || m_disposed) return false;
    const BarcodeHidInput::Reading reading = m_reader->read(watched, event);
    if (reading.code) detach(tellScanNotLaunched(*reading.code), kPagamentoTag);
    return reading.taken;
}

QCoro::Task<> PagamentoInicioModel::tellScanNotLaunched(QString code) {
    // One notice at a time: a scanner read again and again stacks no sheets over the screen.
    if (m_scanNoticeShown) co_return;
    // The flag lives in the model, which may be destroyed while the notice is open, so it is
    // cleared only after testing this pointer.
    QPointer<PagamentoInicioModel> self(this);
    m_scanNoticeShown = true;
    QCoro::Task<> notice = m_services.notifier.notifyUntilClosed(
        QStringLiteral("O código ") + code + QStringLiteral(" foi lido na tela de pagamento: volte à venda para lançá-lo."),
        QStringLiteral("Produto não lançado"), schema::TiposDeNotificacao::warn);
    co_await std::move(notice);
    if (self) m_scanNoticeShown = false;
}

// The flag goes up first: from then on eventFilter lets events through and
// persistDocumentoFromFiscalModal no longer replaces the sale. The base class is disposed last,
// after the parts this class added.
void PagamentoInicioModel::dispose() {
    m_disposed = true;
    if (m_reader) m_reader->disposeBarcodeReader();
    if (m_navBar) m_navBar->dispose();
    PageModel::dispose();
}

// The way for a sale to enter the screen; none clears it. The children are updated before the
// signals, so a view that reads them in answer finds the same sale everywhere. The methods are
// announced too, because they come from the profile of the sale's last responsible user.
void PagamentoInicioModel::setVenda(std::optional<VendaEntityStruct> venda) {
    m_venda = std::move(venda);
    m_navBar->setVenda(m_venda);
    m_pagamentos->setVenda(m_venda);
    Q_EMIT vendaChanged();
    Q_EMIT meiosChanged();
}

// Dropping the comma text along with the amount puts the keypad back in cents mode; left behind,
// the next digit would be added to the old amount.
void PagamentoInicioModel::resetValorDigitado() {
    m_digitadoAposVirgula.reset();
    m_valorDigitado = ValorDigitadoPagamentoStruct(0, QStringLiteral("0,00"));
    Q_EMIT valorDigitadoChanged();
}

// The list feeds the "loading" flag that meios() gives each tile, hence the methods' signal rather
// than one of its own.
void PagamentoInicioModel::addToMethodLoadingList(const QString &id) {
    m_methodLoadingList.append(id);
    Q_EMIT meiosChanged();
}

void PagamentoInicioModel::removeFromMethodLoadingList(const QString &id) {
    m_methodLoadingList.removeOne(id);
    Q_EMIT meiosChanged();
}

// Either the sale or the route can make this a table. The number comes from the loaded sale, and
// from the route's sale just while none is loaded: " 12 " gives "Mesa 12", a blank one plain
// "Mesa".
QString PagamentoInicioModel::titulo() const {
    const VendaEntityStruct &routeVenda =
        m_params.vendaContextParameter ? *m_params.vendaContextParameter : emptyStruct<VendaEntityStruct>();
    const bool mesa = (m_venda && m_venda->tipoVenda() == u"mesa") || m_params.tipoVenda == TipoVenda::mesa;
    if (!mesa) return QStringLiteral("Balcão");
    const QString numero = (m_venda ? m_venda->mesaInfo().numeroMesa() : routeVenda.mesaInfo().numeroMesa()).trimmed();
    return numero.isEmpty() ? QStringLiteral("Mesa") : QStringLiteral("Mesa ") + numero;
}

QString PagamentoInicioModel::identificacao() const {
    return m_venda ? m_venda->identificacao() : QString();
}

// The client's id, not the name, decides whether one is identified; clienteDestacado uses the same
// test, so label and highlight agree.
QString PagamentoInicioModel::clienteLabel() const {
    if (!m_venda) return QStringLiteral("Cliente");
    if (m_venda->cliente().id().isEmpty()) return QStringLiteral("Identificar Cliente");
    return m_venda->cliente().nome();
}

bool PagamentoInicioModel::clienteDestacado() const {
    return m_venda && !m_venda->cliente().id().isEmpty();
}

QString PagamentoInicioModel::operadorNome() const {
    return m_venda ? m_venda->ultimoResponsavel().nome() : QString();
}

// With no sale loaded the amounts come from an empty one. "totalVisivel" follows the sale's total
// text and not the number, so a total of zero still shows once that text is filled.
QVariantMap PagamentoInicioModel::totais() const {
    const VendaEntityStruct &v = m_venda ? *m_venda : emptyStruct<VendaEntityStruct>();
    return {{QStringLiteral("acrescimo"), pagamentoInicioMoney(v.totalAcrescimo())},
            {QStringLiteral("taxas"), pagamentoInicioMoney(v.totalTaxas())},
            {QStringLiteral("desconto"), pagamentoInicioMoney(v.totalDesconto())},
            {QStringLiteral("total"), pagamentoInicioMoney(v.valorFinal())},
            {QStringLiteral("totalVisivel"), !v.valorTotalString().isEmpty()}};
}

// Must use the same test as primeiroCardValor, or the title would name one amount and the card
// show another. With change of 5 they read "Troco" and "5,00"; with no change, "A pagar" and what
// is still unpaid.
QString PagamentoInicioModel::primeiroCardTitulo() const {
    return m_venda && m_venda->troco() > 0 ? QStringLiteral("Troco") : QStringLiteral("A pagar");
}

QString PagamentoInicioModel::primeiroCardValor() const {
    if (!m_venda) return pagamentoInicioMoney(0);
    return pagamentoInicioMoney(m_venda->troco() > 0 ? m_venda->troco() : m_venda->totalNaoPago());
}

// Decided by the valid payments and not by the amount: with none of them, the label stands alone
// without a "0,00".
QString PagamentoInicioModel::totalPagoText() const {
    if (!m_venda || PagamentoRules::getValidos(m_venda->pagamentos()).empty()) return QStringLiteral("Total pago: ");
    return QStringLiteral("Total pago: ") + pagamentoInicioMoney(m_venda->totalPago());
}

// One tile per method in the order of orderedMeiosPagamento, so a tile's position is the index to
// pass back to addPagamento and showMeioPagamentoInfo. A method without a name is shown as "Cartão
// de Crédito".
QVariantList PagamentoInicioModel::meios() const {
    QVariantList out;
    if (!m_venda) return out;
    for (const MeioPagamentoEntityStruct &meio : orderedMeiosPagamento(*m_venda)) {
        const PagamentoIcon icon = pagamentoIconFor(meio.formaPagamentoFiscal().nome());
        out.append(QVariantMap{{QStringLiteral("id"), meio.id()},
                               {QStringLiteral("nome"), meio.nome().isEmpty() ? QStringLiteral("Cartão de Crédito")
                                                                               : meio.nome()},
                               {QStringLiteral("icone"), icon.svg},
                               {QStringLiteral("loading"), m_methodLoadingList.contains(meio.id())}});
    }
    return out;
}

QVariantMap PagamentoInicioModel::narrowSizes(double width) {
    struct Row {
        double cardMargin, stripMargin, totaisHeight, valorHeight, meiosHeight;
    };
    // The first match wins and the bounds are exclusive, so 386 takes the second row and 387 the
    // third. A width of 800 gives margins of 16, a 70 high amount and, as it is at least 767,
    // methods 105 wide.
    const Row row = width < 350    ? Row{5, 5, 94, 55, 75}
                    : width < 387  ? Row{10, 5, 90, 55, 75}
                    : width < 767  ? Row{10, 5, 94, 60, 80}
                    : width < 1040 ? Row{16, 16, 94, 70, 90}
                                   : Row{300, 300, 94, 70, 90};
    return {{QStringLiteral("cardMargin"), row.cardMargin},   {QStringLiteral("stripMargin"), row.stripMargin},
            {QStringLiteral("totaisHeight"), row.totaisHeight}, {QStringLiteral("valorHeight"), row.valorHeight},
            {QStringLiteral("meiosHeight"), row.meiosHeight},   {QStringLiteral("meioWidth"), width >= 767 ? 105 : 100}};
}

QCoro::QmlTask PagamentoInicioModel::firstFrame() {
    return qmlAction(firstFrameAsync(), kPagamentoTag, &m_services.notifier);
}

// The sale and a zero amount are set before the notice is awaited, so the screen is already filled
// while the sheet is open.
QCoro::Task<> PagamentoInicioModel::firstFrameAsync() {
    setVenda(m_params.vendaContextParameter);
    resetValorDigitado();
    if (!m_params.notification) co_return;
    // A copy, since the reset below destroys the original while the sheet still needs its texts.
    const NotificationInfoStruct aviso = *m_params.notification;
    // Shown once: a rebuilt view must not show it again.
    m_params.notification.reset();
    QCoro::Task<> showing = m_services.notifier.notifyUntilClosed(aviso.message(), aviso.tittle(), aviso.type(),
                                                                  std::nullopt, kSheetHeight);
    co_await std::move(showing);
}

// The keypad has two modes. Until the comma is pressed, digits go through paymentOnDigitClick on
// the formatted text; after it, m_digitadoAposVirgula holds the raw text, and digits are appended
// there as the cents.
void PagamentoInicioModel::onClickInTecladoButton(const QString &newValue) {
    if (m_digitadoAposVirgula) {
        // Two decimals at most: a third digit has nowhere to go.
        const qsizetype virgula = m_digitadoAposVirgula->indexOf(u',');
        // "12,3" has 4 - 2 - 1 = 1 decimal and takes a 4 to become "12,34"; that one has 2, and a
        // further digit is ignored. Below, left(1) keeps a key that sends several characters from
        // passing the limit in one press.
        if (m_digitadoAposVirgula->size() - virgula - 1 >= 2) return;
        *m_digitadoAposVirgula += newValue.left(1);
        setValorComVirgula();
        return;
    }
    m_valorDigitado = paymentOnDigitClick(m_valorDigitado.formatted(), newValue);
    Q_EMIT valorDigitadoChanged();
}

// Undoes one press in the mode it was made in. From "50,2" the first delete leaves "50,", shown as
// 50,00; the next takes the comma and goes back to cents, where 50 stands for 0,50.
void PagamentoInicioModel::onClickInDeleteButton() {
    if (m_digitadoAposVirgula) {
        m_digitadoAposVirgula->chop(1);
        if (m_digitadoAposVirgula->contains(u',')) {
            setValorComVirgula();
            return;
        }
        // The comma itself went: the digits are read again as cents, as typed without it.
        const QString digitos = *m_digitadoAposVirgula;
        // The digits were copied above because this reset clears the text they came from, and with
        // it the comma mode.
        m_digitadoAposVirgula.reset();
        m_valorDigitado = paymentOnDigitClick(QStringLiteral("0,00"), digitos);
        Q_EMIT valorDigitadoChanged();
        return;
    }
    m_valorDigitado = paymentOnRemoveDigitClick(m_valorDigitado.formatted());
    Q_EMIT valorDigitadoChanged();
}

// A second comma does nothing, which keeps the raw text at exactly one, as setValorComVirgula and
// the digit limit expect.
void PagamentoInicioModel::onClickInVirgula() {
    if (m_digitadoAposVirgula) return;
    // What was typed so far is the reais: "50" then the comma reads 50,00, and the next digits its cents.
    QString digitos;
    // Keeping only digits drops both separators: "1.234,56" becomes 123456, and the comma then
    // makes that many reais. "0,50" gives "050", cut to "50" below; "0,00" leaves nothing, so the
    // text starts as "0,".
    for (const QChar c : m_valorDigitado.formatted()) {
        if (c.isDigit()) digitos += c;
    }
    while (digitos.startsWith(u'0')) digitos.remove(0, 1);
    m_digitadoAposVirgula = (digitos.isEmpty() ? QStringLiteral("0") : digitos) + u',';
    setValorComVirgula();
}

// Call it only in comma mode, with a comma in the text. Missing decimals are filled with zeros on
// the right, so "50,2" means 20 cents and not 2.
void PagamentoInicioModel::setValorComVirgula() {
    const qsizetype virgula = m_digitadoAposVirgula->indexOf(u',');
    const QString reais = m_digitadoAposVirgula->left(virgula);
    const QString centavos = m_digitadoAposVirgula->mid(virgula + 1).leftJustified(2, u'0');
    // Counted in whole cents and divided once, so reais and cents are not added as binary
    // fractions: "50,2" gives 50 * 100 + 20 = 5020, then 50.20 with the text "50,20".
    const qint64 emCentavos = reais.toLongLong() * 100 + centavos.toLongLong();
    m_valorDigitado = ValorDigitadoPagamentoStruct(double(emCentavos) / 100.0, reais + u',' + centavos);
    Q_EMIT valorDigitadoChanged();
}

QCoro::Task<> PagamentoInicioModel::runReported(QCoro::Task<> task) {
    // What escapes the guard or an action is the operator's to see, not a silent dead tap.
    try {
        // A QCoro task starts when it is called, so the work may have failed before this line. The
        // exception is kept in the task and thrown again at the await, which is why the try need
        // only surround this.
        co_await std::move(task);
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(PAGAMENTO): ") + errorText(e));
        m_services.notifier.reportActionFailure(errorText(e));
    }
}

// The index is turned into a method at once, before anything is awaited, so a sale that changes
// later can't shift it to another method. An index outside the list does nothing.
QCoro::QmlTask PagamentoInicioModel::addPagamento(int index) {
    const std::vector<MeioPagamentoEntityStruct> meios =
        m_venda ? orderedMeiosPagamento(*m_venda) : std::vector<MeioPagamentoEntityStruct>{};
    const MeioPagamentoEntityStruct *meio = meioAt(meios, index);
    if (!meio) return qmlAction(nothing(), kPagamentoTag, &m_services.notifier);
    return qmlAction(addPagamentoAsync(*meio), kPagamentoTag, &m_services.notifier);
}

// pagar raises m_pagando as soon as it is called, before its first wait, so a second tap on this
// or another method stops here.
QCoro::Task<> PagamentoInicioModel::addPagamentoAsync(MeioPagamentoEntityStruct meio) {
    if (m_pagando || !m_venda) co_return;
    QCoro::Task<> paying = pagar(std::move(meio));
    QCoro::Task<> reported = runReported(std::move(paying));
    co_await std::move(reported);
}

// Charges the typed amount with one method: the guard, then the action, then the new sale or an
// error sheet. A refusal by the guard leaves the typed amount as it was.
QCoro::Task<> PagamentoInicioModel::pagar(MeioPagamentoEntityStruct meio) {
    m_pagando = true;
    const QString id = meio.id();
    addToMethodLoadingList(id);
    QPointer<PagamentoInicioModel> self(this);
    // A destructor, so the flag and the tile's spinner are cleared on each way out, exceptions and
    // early returns included. It tests its own pointer because this coroutine can end after the
    // model is gone.
    struct Cleanup {
        QPointer<PagamentoInicioModel> model;
        QString id;
        ~Cleanup() {
            if (!model) return;
            model->m_pagando = false;
            model->removeFromMethodLoadingList(id);
        }
    } cleanup{self, id};

    QCoro::Task<std::optional<bool>> guarding = m_services.calls.guard(m_params.tipoVenda);
    const std::optional<bool> pode = co_await std::move(guarding);
    // No answer counts as a refusal, the same as false.
    if (!self || pode != true) co_return;

    // Sale, user and amount are read after the guard has answered, so they are the ones in force
    // at that moment. The copies keep the action independent of later changes to m_venda.
    const VendaEntityStruct venda = *m_venda;
    const UsuarioPdvEntityStruct usuario = venda.ultimoResponsavel();
    const double valor = m_valorDigitado.value();
    QCoro::Task<TryModifyVendaOutputStruct> paying = m_services.calls.novoPagamento(venda, usuario, meio, valor);
    const TryModifyVendaOutputStruct out = co_await std::move(paying);
    if (!self) co_return;
    m_novoPagamentoOutput = out;
    if (out.success()) {
        setVenda(out.venda());
    } else {
        QCoro::Task<> showing = m_services.notifier.notifyUntilClosed(
            out.message(), QStringLiteral("Erro ao adicionar pagamento"), schema::TiposDeNotificacao::error,
            std::nullopt, kSheetHeight);
        co_await std::move(showing);
        if (!self) co_return;
    }
    // Reached after success and failure alike; after a failure, only once the operator has closed
    // the sheet.
    resetValorDigitado();
}

QCoro::QmlTask PagamentoInicioModel::showMeioPagamentoInfo(int index) {
    return qmlAction(showMeioPagamentoInfoAsync(index), kPagamentoTag, &m_services.notifier);
}

// Reads the list again from the current sale, so an index that no longer fits it opens nothing.
QCoro::Task<> PagamentoInicioModel::showMeioPagamentoInfoAsync(int index) {
    const std::vector<MeioPagamentoEntityStruct> meios =
        m_venda ? orderedMeiosPagamento(*m_venda) : std::vector<MeioPagamentoEntityStruct>{};
    const MeioPagamentoEntityStruct *meio = meioAt(meios, index);
    if (!meio) co_return;
    const QStringList lines{QStringLiteral("Apelido: ") + meio->nome(),
                            QStringLiteral("Nome oficial: ") + meio->formaPagamentoFiscal().nomeFormatado()};
    QCoro::Task<> showing = m_services.dialogs.informational(QStringLiteral("Informações meio de pagamento"), lines);
    co_await std::move(showing);
}

QCoro::QmlTask PagamentoInicioModel::openClienteModal() {
    return qmlAction(openClienteModalAsync(), kPagamentoTag, &m_services.notifier);
}

QCoro::Task<> PagamentoInicioModel::openClienteModalAsync() {
    if (!m_venda) co_return;
    QPointer<PagamentoInicioModel> self(this);
    // A share of its own keeps the dialogs alive through the wait, even if the model and its
    // services are destroyed meanwhile.
    const std::shared_ptr<PagamentoInicioDialogs> dialogs = m_services.vendaDialogs;
    QCoro::Task<std::optional<SalesActionReturnStruct>> opening = dialogs->openClienteSearch(*m_venda);
    const std::optional<SalesActionReturnStruct> result = co_await std::move(opening);
    if (!self || !result) co_return;
    setVenda(result->updatedVenda());
}

QCoro::QmlTask PagamentoInicioModel::openDocumentoCupomModal() {
    return qmlAction(openDocumentoCupomModalAsync(), kPagamentoTag, &m_services.notifier);
}

// Reached from QML and, through the callback set in the constructor, from the nav bar. Closing
// without a result leaves the sale untouched.
QCoro::Task<> PagamentoInicioModel::openDocumentoCupomModalAsync() {
    if (!m_venda) co_return;
    QPointer<PagamentoInicioModel> self(this);
    const std::shared_ptr<PagamentoInicioDialogs> dialogs = m_services.vendaDialogs;
    QCoro::Task<std::optional<VendaEntityStruct>> opening = dialogs->openDocumentoCupom(*m_venda);
    const std::optional<VendaEntityStruct> result = co_await std::move(opening);
    if (!self || !result) co_return;
    setVenda(*result);
}

// Refused while a payment is running, since its answer will replace the sale about to be closed,
// and while an earlier call here has not ended.
QCoro::Task<> PagamentoInicioModel::finalizarAsync() {
    if (m_finalizando || m_pagando) co_return;
    m_finalizando = true;
    QPointer<PagamentoInicioModel> self(this);
    // Lowers the flag however the steps end, so a refusal or a failure doesn't leave the finish
    // button dead.
    struct Cleanup {
        QPointer<PagamentoInicioModel> model;
        ~Cleanup() {
            if (model) model->m_finalizando = false;
        }
    } cleanup{self};
    QCoro::Task<> running = finalizarSteps();
    QCoro::Task<> reported = runReported(std::move(running));
    co_await std::move(reported);
}

// The order matters: the guard comes first, then the sale's own checks, and the fiscal options
// open only when both have passed.
QCoro::Task<> PagamentoInicioModel::finalizarSteps() {
    QPointer<PagamentoInicioModel> alive(this);
    QCoro::Task<std::optional<bool>> guarding = m_services.calls.guard(m_params.tipoVenda);
    const std::optional<bool> pode = co_await std::move(guarding);
    if (!alive || pode != true) co_return;
    QCoro::Task<bool> checking = canFinalizeVenda();
    const bool finalizavel = co_await std::move(checking);
    if (!alive || !finalizavel) co_return;
    FiscalOptionsModalModel::Options options;
    // Starts the dialog with the document the sale already has. canFinalizeVenda said yes, which
    // it does only with a sale loaded.
    options.documento = m_venda->documentoCpfCnpj();
    // The callbacks belong to the dialog and may be called after the page is gone, so they capture
    // the guarded pointer and not this.
    options.persist = [alive](QString documento, bool silent) {
        return persistWhileAlive(alive, std::move(documento), silent);
    };
    options.onOptionSelected = [alive](FiscalOption option) { return optionWhileAlive(alive, option); };
    const std::shared_ptr<FinalizaVendaDialogs> dialogs = m_services.finalizaDialogs;
    QCoro::Task<> opening = dialogs->openFiscalOptions(std::move(options));
    co_await std::move(opening);
}

QCoro::Task<bool> PagamentoInicioModel::canFinalizeVenda() {
    if (!m_venda) co_return false;
    // Carries the message out of the catch block, because C++ allows no co_await inside a handler.
    // Errors of other types are not caught here and go up to runReported.
    QString refusal;
    try {
        m_services.calls.canFinalize(*m_venda);
        co_return true;
    } catch (const ValidationDomainError &e) {
        refusal = e.message();
    }
    QCoro::Task<> warning = showFinalizeWarnMessage(refusal);
    co_await std::move(warning);
    co_return false;
}

QCoro::Task<> PagamentoInicioModel::showFinalizeWarnMessage(QString message) {
    QCoro::Task<> showing = m_services.notifier.notifyUntilClosed(message, QStringLiteral("Atenção"),
                                                                  schema::TiposDeNotificacao::warn, std::nullopt,
                                                                  kSheetHeight);
    co_await std::move(showing);
}

// True means the sale stands as the dialog asked, including when there was nothing to change. An
// invalid document, a failed save or a page that has gone gives false.
QCoro::Task<bool> PagamentoInicioModel::persistDocumentoFromFiscalModal(QString documento, bool silent) {
    if (!m_venda) co_return false;
    const QString trimmed = documento.trimmed();
    // An empty field asks for no document: one the sale holds is taken off.
    if (trimmed.isEmpty() && m_venda->documentoCpfCnpj().trimmed().isEmpty()) co_return true;
    QPointer<PagamentoInicioModel> self(this);
    // Optional because it is filled inside the try and read after it; past the catch, which
    // returns, it holds a value.
    std::optional<TryModifyVendaOutputStruct> out;
    try {
        QCoro::Task<TryModifyVendaOutputStruct> persisting = m_services.calls.persistDocumento(*m_venda, trimmed);
        out = co_await std::move(persisting);
    } catch (const ValidationDomainError &) {
        // The fiscal dialog warns about an invalid document itself.
        co_return false;
    }
    if (!self) co_return false;
    if (out->success()) {
        // The model can be disposed but not yet deleted, which the pointer test above doesn't
        // reveal; the sale is then left alone.
        if (m_disposed) co_return false;
        setVenda(out->venda());
        co_return true;
    }
    // Silent holds back this warning alone; the caller still gets false.
    if (!silent) {
        QCoro::Task<> warning = showFinalizeWarnMessage(QStringLiteral("Não foi possível atualizar CPF/CNPJ da venda"));
        co_await std::move(warning);
    }
    co_return false;
}

// Options other than enviarNfe close the sale straight away with no client data. That one needs a
// client first, so it opens a second dialog, and the sale is closed from its confirmation.
QCoro::Task<> PagamentoInicioModel::onOptionSelected(FiscalOption option) {
    QPointer<PagamentoInicioModel> self(this);
    if (option != FiscalOption::enviarNfe) {
        QCoro::Task<bool> finishing = finalizarVenda(FiscalPayload{option, std::nullopt});
        (void)co_await std::move(finishing);
        co_return;
    }
    // The sale handed on is the one held before the dialog: the fiscal step puts the client on it.
    const VendaEntityStruct venda = m_venda ? *m_venda : VendaEntityStruct();
    // Only the client is used from what the dialog confirms; its document and sale are ignored,
    // and finalizarVenda works with the sale the model holds at that time.
    NfeCpfCnpjModalModel::OnConfirm onConfirm = [self, option](QString, ClienteEntityStruct cliente,
                                                               std::optional<VendaEntityStruct>) {
        FiscalPayload payload{option, EnviarNfePayload{ClienteEntity::fromStruct(cliente)}};
        return finalizarWhileAlive(self, std::move(payload));
    };
    const std::shared_ptr<FinalizaVendaDialogs> dialogs = m_services.finalizaDialogs;
    QCoro::Task<> opening = dialogs->openNfeCpfCnpj(venda, std::move(onConfirm));
    co_await std::move(opening);
}

QCoro::Task<bool> PagamentoInicioModel::finalizarVenda(FiscalPayload payload) {
    // A second finish of the same sale would close it twice.
    if (m_enviando) co_return false;
    // Lowered again when the action reports a failure. After a success it stays up, so nothing can
    // start another finish while the page waits to be replaced.
    m_enviando = true;
    QPointer<PagamentoInicioModel> self(this);
    // A copy, because its last responsible user is still needed for the confirmation page after
    // the wait.
    const VendaEntityStruct venda = m_venda ? *m_venda : VendaEntityStruct();
    QCoro::Task<TryBaseOutputStruct> finishing = m_services.calls.finalizaVenda(venda, std::move(payload));
    const TryBaseOutputStruct out = co_await std::move(finishing);
    // With the page gone there is no sheet to show and no route to replace, but the caller still
    // learns how the sale ended.
    if (!self) co_return out.success();
    m_finalizaVendaOutput = out;
    if (!out.success()) {
        // Lowered before the sheet is awaited, so a new attempt need not wait for the error to be
        // closed.
        m_enviando = false;
        QCoro::Task<> showing = m_services.notifier.notifyUntilClosed(
            out.message(), QStringLiteral("Erro ao finalizar venda"), schema::TiposDeNotificacao::error,
            std::nullopt, kFinalizaErrorHeight);
        co_await std::move(showing);
        co_return false;
    }
    Router::QueryParameters query =
        withoutNulls({{QStringLiteral("responsavel"), usuarioParam(venda.ultimoResponsavel())},
                      {QStringLiteral("tipoVenda"), serializeParam(m_params.tipoVenda)}});
    const TransitionInfo fade{true, TransitionType::Fade, kConfirmacaoFade};
    std::optional<QString> avisoFiscal;
    // An error can come along with success; its message is kept for the next page and doesn't stop
    // the navigation.
    if (out.error()) {
        // The sale is closed and paid; only the receipt is missing, and the back office request is retried.
        avisoFiscal = out.message();
    }
    // Taken out of the services here because the function below runs later, perhaps without this
    // model. It captures copies and this reference, not this, so the notifier must outlive the
    // page.
    Notifier &notifier = m_services.notifier;
    // The page goes with the route: the replacement waits for this handler to unwind.
    navigateLater(m_router, [query, fade, avisoFiscal, &notifier](Router &router) {
        // Replaced first, so that the warning opens over the confirmation page and not over the
        // one being removed.
        router.replaceNamed(QStringLiteral("ConfirmacaoVendaPage"), query, {}, fade);
        if (!avisoFiscal) return;
        detach(notifier.notifyUntilClosed(*avisoFiscal, QStringLiteral("Atenção"), schema::TiposDeNotificacao::warn,
                                          std::nullopt, kSheetHeight),
               kPagamentoTag);
    });
    co_return true;
}

// Goes back to the sale screen that fits the route's sale, not the loaded one; a type other than
// these two navigates nowhere. The user comes from the loaded sale when there is one, otherwise
// from the route's.
void PagamentoInicioModel::voltar() {
    const VendaEntityStruct &routeVenda =
        m_params.vendaContextParameter ? *m_params.vendaContextParameter : emptyStruct<VendaEntityStruct>();
    const UsuarioPdvEntityStruct usuario =
        m_venda ? m_venda->ultimoResponsavel() : routeVenda.ultimoResponsavel();
    if (routeVenda.tipoVenda() == u"balcao") {
        // Hands over m_venda and not the route's sale, so payments and changes made on this screen
        // go back with it.
        m_router.replaceNamed(QStringLiteral("VendaBalcao"),
                              withoutNulls({{QStringLiteral("usuarioPdv"), usuarioParam(usuario)},
                                            {QStringLiteral("existentVendaContext"), serializeParam(m_venda)},
                                            {QStringLiteral("existentVenda"), serializeParam(true)}}));
    } else if (routeVenda.tipoVenda() == u"mesa") {
        // The table number is the route's, while the sale itself, with what changed here, travels
        // as "fromContext".
        m_router.replaceNamed(QStringLiteral("VendaMesa"),
                              withoutNulls({{QStringLiteral("usuarioPdv"), usuarioParam(usuario)},
                                            {QStringLiteral("mesaNumber"), routeVenda.mesaInfo().numeroMesa()},
                                            {QStringLiteral("mesaIdFromList"), QString()},
                                            {QStringLiteral("existentMesa"), serializeParam(true)},
                                            {QStringLiteral("fromContext"), serializeParam(m_venda)}}));
    }
}

} // namespace pdv
