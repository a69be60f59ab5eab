/*
 * Keeps the touch and typing state behind the sale screen's search field, product grid and
 * launched list, and turns gestures into calls on the VendaScreenModel given through setScreen().
 * Until a screen is set, they report, launch and open nothing. Timers run on that screen's
 * scheduler and are cancelled before the screen is swapped or their owner is destroyed. The
 * coroutines copy the row they act on before waiting, then check a QPointer before touching their
 * own object again.
 */
#include "pages/venda/venda_shared/components/venda_screen_components.h"

#include "pages/venda/venda_shared/components/venda_layout_rules.h"
#include "pages/venda/venda_shared/components/venda_screen_lists.h"
#include "pages/venda/venda_shared/components/venda_screen_model.h"
#include "shared/async/detach.h"

#include <exception>

namespace pdv {

namespace {
constexpr std::chrono::milliseconds kSearchPause{350};
constexpr std::chrono::milliseconds kReleaseDelay{100};
} // namespace

ProdutosSearchFieldState::ProdutosSearchFieldState(QObject *parent) : QObject(parent) {}

// The scheduled callback captures a bare this, so it must be cancelled before the object goes.
ProdutosSearchFieldState::~ProdutosSearchFieldState() { cancelPending(); }

void ProdutosSearchFieldState::setScreen(VendaScreenModel *screen) {
    if (m_screen == screen) return;
    // The timer id belongs to the old screen's scheduler, so it is cancelled while m_scheduler
    // still points there.
    cancelPending();
    m_screen = screen;
    m_scheduler = screen ? &screen->scheduler() : nullptr;
    Q_EMIT screenChanged();
}

void ProdutosSearchFieldState::textEdited(const QString &text) {
    cancelPending();
    if (!m_scheduler) return;
    // Each edit replaces the waiting report: "c", "ca" and "caf" typed less than 350 ms apart
    // report just "caf".
    m_pending = m_scheduler->schedule(kSearchPause, [this, text] {
        // Forgotten before reporting, so that a later cancelPending() does not try to cancel a
        // timer that has already fired.
        m_pending.reset();
        report(text);
    });
}

void ProdutosSearchFieldState::clear() {
    cancelPending();
    report(QString());
}

void ProdutosSearchFieldState::submit(const QString &text) {
    cancelPending();
    report(text);
}

void ProdutosSearchFieldState::cancelPending() {
    if (m_pending && m_scheduler) m_scheduler->cancel(*m_pending);
    m_pending.reset();
}

void ProdutosSearchFieldState::report(const QString &text) {
    if (m_screen) m_screen->onProdutoSearchChanged(text);
}

void ProdutosGridState::setScreen(VendaScreenModel *screen) {
    if (m_screen == screen) return;
    m_screen = screen;
    Q_EMIT screenChanged();
}

void ProdutosGridState::setPressed(std::optional<QString> id) {
    if (m_pressedId == id) return;
    m_pressedId = std::move(id);
    Q_EMIT pressedIdChanged();
}

void ProdutosGridState::press(VendaProdutoListModel *lista, int row) {
    if (const ProdutoEntityStruct *produto = lista ? lista->at(row) : nullptr) setPressed(produto->id);
}

void ProdutosGridState::tap(VendaProdutoListModel *lista, int row) {
    detach(tapAsync(lista, row), QStringLiteral("VENDA"));
}

QCoro::Task<> ProdutosGridState::tapAsync(VendaProdutoListModel *lista, int row) {
    const ProdutoEntityStruct *found = lista ? lista->at(row) : nullptr;
    if (!found || !m_screen) co_return;
    // Copied because the list may be reset during the wait, which would leave the pointer into its
    // rows dangling.
    const ProdutoEntityStruct produto = *found;
    QPointer<ProdutosGridState> self(this);
    QPointer<VendaScreenModel> screen(m_screen);
    std::exception_ptr failure;
    try {
        co_await screen->onLancarProduto(produto);
        // Released as soon as the launch ends, without waiting for the scroll delay that follows.
        if (self) setPressed(std::nullopt);
        if (screen) co_await screen->scrollDownProdutosList();
    } catch (...) {
        failure = std::current_exception();
    }
    // Covers a launch that threw, where the release inside the try block was skipped.
    if (self) setPressed(std::nullopt);
    if (failure) std::rethrow_exception(failure);
}

ProdutosLancadosListState::ProdutosLancadosListState(QObject *parent) : QObject(parent) {}

ProdutosLancadosListState::~ProdutosLancadosListState() { cancelReleaseTimer(); }

void ProdutosLancadosListState::setScreen(VendaScreenModel *screen) {
    if (m_screen == screen) return;
    cancelReleaseTimer();
    m_screen = screen;
    m_scheduler = screen ? &screen->scheduler() : nullptr;
    // A new detector for each screen, so a tap recorded on the old one cannot pair with a tap on
    // the new one.
    m_detector = screen ? std::make_unique<DoubleTapDetector>(screen->clock()) : nullptr;
    Q_EMIT screenChanged();
}

void ProdutosLancadosListState::setHighlighted(int row) {
    if (m_highlightedRow == row) return;
    m_highlightedRow = row;
    Q_EMIT highlightedRowChanged();
}

void ProdutosLancadosListState::cancelReleaseTimer() {
    if (m_releaseTimer && m_scheduler) m_scheduler->cancel(*m_releaseTimer);
    m_releaseTimer.reset();
}

void ProdutosLancadosListState::press(int row) {
    cancelReleaseTimer();
    setHighlighted(row);
}

void ProdutosLancadosListState::release() {
    // Press and release share this one timer: a press within the 100 ms cancels it, so an earlier
    // release cannot clear the new row's highlight.
    cancelReleaseTimer();
    if (!m_scheduler) return;
    m_releaseTimer = m_scheduler->schedule(kReleaseDelay, [this] {
        m_releaseTimer.reset();
        setHighlighted(-1);
    });
}

void ProdutosLancadosListState::cancelPress() {
    cancelReleaseTimer();
    setHighlighted(-1);
}

void ProdutosLancadosListState::tap(int row) { detach(tapAsync(row), QStringLiteral("VENDA")); }

QCoro::Task<> ProdutosLancadosListState::tapAsync(int row) {
    if (!m_screen || !m_detector) co_return;
    // The row is looked up first, so a tap where there is no line is not recorded by the detector.
    if (!m_screen->lancados()->at(row) || !m_detector->tap(row)) co_return;
    co_await openAsync(row);
}

void ProdutosLancadosListState::open(int row) { detach(openAsync(row), QStringLiteral("VENDA")); }

QCoro::Task<> ProdutosLancadosListState::openAsync(int row) {
    if (!m_screen) co_return;
    const ProdutoLancadoEntityStruct *found = m_screen->lancados()->at(row);
    if (!found) co_return;
    const ProdutoLancadoEntityStruct linha = *found;
    QPointer<ProdutosLancadosListState> self(this);
    QPointer<VendaScreenModel> screen(m_screen);
    // A release timer left from the tap would clear the highlight after 100 ms, while the opened
    // sheet still needs it.
    cancelReleaseTimer();
    setHighlighted(row);
    std::exception_ptr failure;
    try {
        co_await screen->onDoubleTapProdutoLancado(linha.produto().id, linha);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) setHighlighted(-1);
    if (failure) std::rethrow_exception(failure);
}

void ProdutosLancadosListState::longPress(int row) {
    if (!m_screen) return;
    if (const ProdutoLancadoEntityStruct *linha = m_screen->lancados()->at(row)) m_screen->onLongPressProdutoLancado(*linha);
}

void ProdutosLancadosListState::openByKey(int row) {
    if (!m_screen) return;
    const ProdutoLancadoEntityStruct *linha = m_screen->lancados()->at(row);
    if (!linha) return;
    if (linha->lancadoPreviamente()) longPress(row);
    else open(row);
}

void ProdutosLancadosListState::step(int row, int delta) {
    if (!m_screen) return;
    if (const ProdutoLancadoEntityStruct *linha = m_screen->lancados()->at(row))
        m_screen->onChangeProdutoQuantidade(*linha, linha->quantidade() + delta);
}

} // namespace pdv
