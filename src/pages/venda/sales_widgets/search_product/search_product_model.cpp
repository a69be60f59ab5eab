/*
 * Runs the product search dialog: typed text, reader codes and camera codes all become a query for
 * listProducts, which replaces the list on show. A chosen row goes to the caller's callback, and
 * the dialog asks to close only once that has succeeded. Coroutines can outlive the model, so they
 * hold a QPointer and test it after a suspension before touching members. Typing is debounced
 * under textKey, and clearing or scanning cancels that wait first.
 */
#include "pages/venda/sales_widgets/search_product/search_product_model.h"

#include "core/pdv_application/actions/registry_list_actions.h"
#include "infrastructure/services/barcode/process_barcode_scan_use_case.h"
#include "pages/venda/sales_widgets/modifica_produto_lancado/modifica_produto_lancado_model.h"
#include "shared/async/detach.h"
#include "shared/async/scheduler.h"
#include "shared/errors/errors.h"
#include "shared/helpers/format_money.h"
#include "shared/log/log_service.h"
#include "ui/dialogs/dialog_host.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>

#include <algorithm>

namespace pdv {

namespace {

const QString kSearchProductTag = QStringLiteral("PESQUISA PRODUTO");
const QSet<int> kSearchProductEanLengths{8, 13};

// An unset callback counts as no reader, and one that throws is logged and counts the same, so the
// constructor does not fail over a preference.
bool searchProductPreferenciaLeitor(const std::function<bool()> &leitorHabilitado) {
    if (!leitorHabilitado) return false;
    try {
        return leitorHabilitado();
    } catch (...) {
        LogService::e(QStringLiteral("(%1): preferência do leitor indisponível").arg(kSearchProductTag), std::current_exception());
        return false;
    }
}

} // namespace

const QString SearchProductModel::textKey = QStringLiteral("_model.textController");

QString searchProductPreco(const ProdutoEntityStruct &produto) {
    return formatMoney(produto.valor, true);
}

// 92% of the window, held between 280 and 560: a width of 500 gives 460, 300 gives 280 (from 276)
// and 700 gives 560 (from 644).
double searchProductCameraWidth(double windowWidth) { return std::clamp(windowWidth * 0.92, 280.0, 560.0); }

// services is moved from, so the other initialisers read m_services, which must therefore be
// declared before them. A null scan gets the default use case, built on the same clock.
SearchProductModel::SearchProductModel(SearchProductServices services, OnProductSelected onProductSelected,
                                       std::unique_ptr<ProcessBarcodeScanUseCase> scan, QObject *parent)
    : PageModel(parent), m_services(std::move(services)), m_onProductSelected(std::move(onProductSelected)),
      m_scan(scan ? std::move(scan) : makeProcessBarcodeScanUseCase(m_services.clock)),
      m_reader(m_services.scheduler, {}, m_services.editableFocused, BarcodeHidInput::UnderDialogs::read), m_debouncer(m_services.scheduler, kSearchProductTag) {
    m_leitorHabilitado = searchProductPreferenciaLeitor(m_services.leitorHabilitado);
}

SearchProductModel::~SearchProductModel() {
    if (m_listening) QCoreApplication::instance()->removeEventFilter(this);
    m_reader.disposeBarcodeReader();
}

// Rows keep the order of m_produtos, because selecionar uses a row's index to look up the product
// there.
QVariantList SearchProductModel::produtosView() const {
    QVariantList out;
    for (const ProdutoEntityStruct &p : m_produtos) {
        out << QVariantMap{
            {QStringLiteral("nome"), p.nome.isEmpty() ? QStringLiteral("produto") : p.nome},
            {QStringLiteral("grupo"), p.nomeGrupo.isEmpty() ? QStringLiteral("grupo") : p.nomeGrupo},
            {QStringLiteral("preco"), searchProductPreco(p)},
        };
    }
    return out;
}

// A repeated call lists the products again but installs the filter just once; the destructor
// removes it only if it was installed.
void SearchProductModel::start() {
    if (!m_listening) {
        QCoreApplication::instance()->installEventFilter(this);
        m_listening = true;
    }
    detach(listProducts(), kSearchProductTag);
}

// Installed on the application, this sees events meant for other objects too; returning true keeps
// an event from its receiver.
bool SearchProductModel::eventFilter(QObject *watched, QEvent *event) {
    const BarcodeHidInput::Reading reading = m_reader.read(watched, event);
    if (reading.code) detach(processScannerInput(*reading.code, false), kSearchProductTag);
    return reading.taken;
}

QCoro::Task<> SearchProductModel::listProducts(QString query) {
    // Each call takes a new number, so a slow answer cannot replace a newer one: if query 1
    // returns after query 2 has started, 1 differs from 2 and its list is dropped.
    const quint64 generation = ++m_listGeneration;
    QPointer<SearchProductModel> self(this);
    std::exception_ptr failure;
    ReadList<ProdutoEntityStruct> lista;
    try {
        lista = co_await produtosListAction(m_services.databases, query, QString(), true, true);
    } catch (...) {
        // co_await is not allowed inside a catch block, so the exception is kept and shown further
        // down.
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        LogService::e(QStringLiteral("(%1): falha ao listar os produtos").arg(kSearchProductTag), failure);
        QCoro::Task<> shown = m_services.dialogs.error(errorText(failure));
        co_await std::move(shown);
        co_return;
    }
    if (generation != m_listGeneration) co_return;
    // Read before the move on the next line empties lista.
    m_omitidosTexto = lista.omittedLine();
    m_produtos = std::move(lista);
    Q_EMIT produtosChanged();
}

void SearchProductModel::digitar(const QString &texto) {
    m_texto = texto;
    Q_EMIT textoChanged();
    // The debouncer goes with the model, so its actions may hold it.
    m_debouncer.debounce(textKey, searchDebounce, [this] { return listProducts(m_texto); });
}

void SearchProductModel::limpar() { detach(limparAsync(), kSearchProductTag); }

QCoro::Task<> SearchProductModel::limparAsync() {
    // Otherwise a search still waiting for the old text could run later and replace the list
    // fetched here.
    m_debouncer.cancel(textKey);
    m_texto.clear();
    Q_EMIT textoChanged();
    Q_EMIT textoAplicado(m_texto);
    co_await listProducts(QString());
}

void SearchProductModel::toggleCameraScanner() {
    m_showCameraScanner = !m_showCameraScanner;
    Q_EMIT showCameraScannerChanged();
}

void SearchProductModel::lerCamera(const QString &code) { detach(processScannerInput(code, true), kSearchProductTag); }

QCoro::Task<> SearchProductModel::processScannerInput(QString code, bool fromCamera) {
    QPointer<SearchProductModel> self(this);
    const ProcessBarcodeScanResult result = co_await m_scan->execute(kSearchProductEanLengths, true, m_lastScanAt, code);
    // A rejected code leaves the text, the list and the camera view as they were.
    if (!self || result.status != ProcessBarcodeScanStatus::valid) co_return;
    m_lastScanAt = result.time;
    co_await applyScannerQuery(code.trimmed());
    if (!self) co_return;
    // Only a camera reading closes the camera view, and only after its search has ended.
    if (fromCamera) {
        m_showCameraScanner = false;
        Q_EMIT showCameraScannerChanged();
    }
}

QCoro::Task<> SearchProductModel::applyScannerQuery(QString code) {
    // A code read wins over what was being typed.
    m_debouncer.cancel(textKey);
    m_texto = code;
    Q_EMIT textoChanged();
    Q_EMIT textoAplicado(m_texto);
    co_await listProducts(code);
}

void SearchProductModel::selecionar(int index) { detach(selecionarAsync(index), kSearchProductTag); }

QCoro::Task<> SearchProductModel::selecionarAsync(int index) {
    // A second tap is ignored while the first choice is still being handled, as is an index
    // outside the current list.
    if (m_selecting || index < 0 || std::size_t(index) >= m_produtos.size()) co_return;
    m_selecting = true;
    // A copy, because a search ending during the delay may replace m_produtos.
    const ProdutoEntityStruct produto = m_produtos[std::size_t(index)];
    m_selectedIndex = index;
    Q_EMIT selectedIndexChanged();
    QPointer<SearchProductModel> self(this);
    co_await m_services.scheduler.sleep(selectionDelay);
    // If the model goes away during the delay, the callback is never called.
    if (!self) co_return;
    std::exception_ptr failure;
    try {
        QCoro::Task<> chosen = m_onProductSelected(produto);
        co_await std::move(chosen);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    // Released before the failure is handled, so the operator can choose again in the dialog,
    // which stays open.
    m_selecting = false;
    if (failure) {
        // The product was not launched: saying so beats closing as if it had been.
        LogService::e(QStringLiteral("(%1): falha ao lançar o produto escolhido").arg(kSearchProductTag), failure);
        QCoro::Task<> shown = m_services.dialogs.error(errorText(failure));
        co_await std::move(shown);
        co_return;
    }
    Q_EMIT popRequested();
}

void SearchProductModel::cancelar() { Q_EMIT popRequested(); }

QCoro::Task<> openSearchProduct(SearchProductServices services, OnProductSelected onProductSelected) {
    // services is copied here, not moved, because its dialogs member is still needed below.
    QPointer<SearchProductModel> model = new SearchProductModel(services, std::move(onProductSelected));
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    const QVariantMap properties{{QStringLiteral("model"), QVariant::fromValue<QObject *>(model.data())}};
    const QUrl file(QStringLiteral("qrc:/Pdv/pages/venda/sales_widgets/search_product/SearchProductWidget.qml"));
    QCoro::Task<QVariant> shown = services.dialogs.custom(file, properties);
    (void)co_await std::move(shown);
    // The QPointer is null if the model was already destroyed; otherwise deletion waits for the
    // event loop, letting calls in progress on the model return first.
    if (model) model->deleteLater();
}

} // namespace pdv
