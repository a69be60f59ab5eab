/*
 * Runs a sale screen: it holds the current sale, the menu lists and the search, and carries each
 * operator action through the injected service calls. Launches from tiles, the search dialog and
 * barcodes meet in onLancarProduto, which goes on to price and complements. Actions are coroutines
 * during which the sale may change or the model may be destroyed, so they take snapshots, check a
 * QPointer after waiting and merge in lines launched meanwhile. Menu changes are gathered by a
 * timer and read again one pass at a time. Running numbers discard the answers of overtaken reads.
 */
#include "pages/venda/venda_shared/components/venda_screen_model.h"

#include "app_kit/custom_functions.h"
#include "components/nav_bar_sales/nav_bar_sales_model.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/venda/application/mappers/produto_lancado_mapper.h"
#include "pages/venda/sales_widgets/complements/complements_model.h"
#include "backend/schema/rules/validity_rules.h"
#include "pages/venda/venda_shared/components/venda_layout_rules.h"
#include "pages/venda/venda_shared/components/venda_screen_lists.h"
#include "infrastructure/services/barcode/process_barcode_scan_use_case.h"
#include "pages/venda/venda_shared/helpers/produto_lancado_modification_guard.h"
#include "shared/async/detach.h"
#include "shared/async/scheduler.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "ui/overlays/notifier.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <chrono>

namespace pdv {

namespace {

using namespace std::chrono_literals;

const QString kVendaTag = QStringLiteral("VENDA");
// The lists settle before the scroll: the launched items after a launch, the screen after the search.
constexpr std::chrono::milliseconds kScrollDelay = 200ms;
constexpr std::chrono::milliseconds kAfterSearchDialog = 350ms;
// A download comes in several commits close together: the menu is read again once they have settled.
constexpr std::chrono::milliseconds kCardapioSettle = 150ms;
const QSet<int> kEanLengths{8, 13};

// The search dialog's launches go through the screen, which may have gone while the dialog was open.
QCoro::Task<> lancarPelaBusca(QPointer<VendaScreenModel> screen, ProdutoEntityStruct produto) {
    if (!screen) co_return;
    QCoro::Task<> launching = screen->onLancarProduto(std::move(produto));
    co_await std::move(launching);
}

// The sale without a line launched in this edit, as if it had never been launched.
VendaEntityStruct semLancamento(const Clock &clock, const VendaEntityStruct &venda, const QString &linhaId) {
    // The struct goes to the domain object and back, so the removal follows the domain's own rule
    // and is attributed to the sale's last responsible user.
    const VendaPtr atual = VendaDomainMapper::fromStruct(venda, clock);
    const VendaPtr sem = atual->removeProduto(clock, linhaId, UsuarioPdvEntity::fromStruct(venda.ultimoResponsavel()));
    return VendaDomainPresenter::toStruct(*sem);
}

bool temLinha(const VendaEntityStruct &venda, const QString &linhaId) {
    const auto &linhas = venda.produtosLancados();
    return std::any_of(linhas.begin(), linhas.end(), [&](const ProdutoLancadoEntityStruct &l) { return l.id() == linhaId; });
}

// A sheet over the sale works on the sale as it was when it opened (`antes`): a line launched since (a scan
// under the sheet) is no part of its result, and is added to it rather than lost.
VendaEntityStruct comLancadosDepois(const Clock &clock, const VendaEntityStruct &antes, const VendaEntityStruct &resultado,
                                    const VendaEntityStruct &agora) {
    std::vector<ProdutoLancadoEntityStruct> depois;
    for (const ProdutoLancadoEntityStruct &linha : agora.produtosLancados()) {
        // With A before, A B in the result and A C now, C is in neither and is added: A B C. A
        // line the sheet removed is still in `antes`, so it does not come back.
        if (!temLinha(antes, linha.id()) && !temLinha(resultado, linha.id())) depois.push_back(linha);
    }
    // With nothing to add, the result is returned without a round trip through the domain objects.
    if (depois.empty()) return resultado;
    VendaPtr venda = VendaDomainMapper::fromStruct(resultado, clock);
    for (const ProdutoLancadoEntityStruct &linha : depois) venda = venda->addProduto(clock, ProdutoLancadoMapper::fromStruct(linha));
    return VendaDomainPresenter::toStruct(*venda);
}

} // namespace

// The lambda handed to the reader looks at m_searchDialogOpen whenever it is called, not once at
// construction. The four list models are children of this object, so Qt deletes them with it.
VendaScreenModel::VendaScreenModel(VendaScreenServices services, QObject *parent)
    : PageModel(parent), m_services(std::move(services)),
      m_reader(m_services.scheduler, [this] { return m_searchDialogOpen; }, {}, BarcodeHidInput::UnderDialogs::read),
      m_lancados(new ProdutoLancadoListModel(this)), m_grupos(new VendaGrupoListModel(this)),
      m_produtos(new VendaProdutoListModel(this)), m_searchResults(new VendaProdutoListModel(this)) {
    followCardapio();
}

VendaScreenModel::~VendaScreenModel() {
    // The subscription ends before its timer is cancelled, so that no menu change can schedule
    // another one in between.
    m_cardapio.cancel();
    if (m_cardapioTimer) m_services.scheduler.cancel(*m_cardapioTimer);
    // The filter is removed only if it was installed and the application object still exists,
    // which may not be so at shutdown.
    if (m_keyHookInstalled && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    m_reader.disposeBarcodeReader();
}

QString VendaScreenModel::titulo() const {
    if (!isMesa()) return QStringLiteral("Balcão");
    return QStringLiteral("Mesa ") + (m_venda ? m_venda->mesaInfo().numeroMesa() : QString());
}

QString VendaScreenModel::identificacao() const { return m_venda ? m_venda->identificacao() : QString(); }

QString VendaScreenModel::clienteLabel() const {
    // clienteDestacado() is true only with a sale present, which is what allows m_venda to be
    // dereferenced here.
    return clienteDestacado() ? m_venda->cliente().nome() : QStringLiteral("Identificar Cliente");
}

bool VendaScreenModel::clienteDestacado() const { return m_venda && !m_venda->cliente().id().isEmpty(); }

QString VendaScreenModel::responsavelNome() const { return m_venda ? m_venda->ultimoResponsavel().nome() : QString(); }

double VendaScreenModel::totalAcrescimo() const { return m_venda ? m_venda->totalAcrescimo() : 0.0; }
double VendaScreenModel::totalTaxas() const { return m_venda ? m_venda->totalTaxas() : 0.0; }
double VendaScreenModel::totalDesconto() const { return m_venda ? m_venda->totalDesconto() : 0.0; }
double VendaScreenModel::valorFinal() const { return m_venda ? m_venda->valorFinal() : 0.0; }

bool VendaScreenModel::temLancamentos() const { return m_venda && !m_venda->produtosLancados().empty(); }

QString VendaScreenModel::grupoSelecionadoId() const {
    return m_grupoSelecionado ? m_grupoSelecionado->id() : QString();
}

QString VendaScreenModel::grupoSelecionadoNome() const {
    return m_grupoSelecionado ? m_grupoSelecionado->nome() : QString();
}

QColor VendaScreenModel::grupoCor() const {
    std::optional<QRgb> argb;
    if (m_grupoSelecionado && m_grupoSelecionado->cor()) argb = m_grupoSelecionado->cor()->argb;
    return venda_layout::grupoCor(argb);
}

QColor VendaScreenModel::grupoTint() const { return applyWhiteMask(grupoCor()); }

// The full sale is kept in m_venda, but the list gets only the lines that getValidos() returns, so
// a list row is not an index into produtosLancados(). The list is filled before vendaChanged, so
// handlers of that signal find both in step.
void VendaScreenModel::setVenda(std::optional<VendaEntityStruct> venda) {
    m_venda = std::move(venda);
    std::vector<ProdutoLancadoEntityStruct> validas;
    if (m_venda) validas = ProdutosLancadosRules::getValidos(m_venda->produtosLancados());
    m_lancados->reset(std::move(validas));
    Q_EMIT vendaChanged();
}

void VendaScreenModel::setGrupos(std::vector<GrupoProdutoEntityStruct> grupos) { m_grupos->reset(std::move(grupos)); }

void VendaScreenModel::setGrupoSelecionado(std::optional<GrupoProdutoEntityStruct> grupo) {
    m_grupoSelecionado = std::move(grupo);
    Q_EMIT grupoSelecionadoChanged();
}

void VendaScreenModel::setGrupoAberto(bool aberto) {
    if (m_grupoAberto == aberto) return;
    m_grupoAberto = aberto;
    Q_EMIT grupoAbertoChanged();
}

void VendaScreenModel::setProdutos(std::vector<ProdutoEntityStruct> produtos) { m_produtos->reset(std::move(produtos)); }

void VendaScreenModel::setSearch(const QString &text, ReadList<ProdutoEntityStruct> resultados) {
    // Read before the list is moved into the model on the next line.
    QString omitidos = resultados.omittedLine();
    m_searchResults->reset(std::move(resultados));
    const QString trimmed = text.trimmed();
    // The results themselves may have changed and have already been told by their own model;
    // searchChanged concerns the text and the omitted line.
    if (trimmed == m_searchText && omitidos == m_buscaOmitidos) return;
    m_searchText = trimmed;
    m_buscaOmitidos = std::move(omitidos);
    Q_EMIT searchChanged();
}

void VendaScreenModel::setCameraAberta(bool aberta) {
    if (m_cameraAberta == aberta) return;
    m_cameraAberta = aberta;
    Q_EMIT cameraChanged();
}

void VendaScreenModel::countScan() {
    // The count shares cameraChanged with the open state, so a handler cannot tell from the signal
    // which of the two changed.
    ++m_scanCount;
    Q_EMIT cameraChanged();
}

void VendaScreenModel::requestScrollToEnd() {
    // A counter rather than a flag, so two requests in a row still give two different values.
    ++m_scrollRequest;
    Q_EMIT scrollRequested();
}

void VendaScreenModel::setNavBarModel(QObject *model) {
    if (m_navBarModel == model) return;
    m_navBarModel = model;
    Q_EMIT navBarModelChanged();
}

void VendaScreenModel::attachNavBar(NavBarSalesModel *bar, NavBarSalesHost host) {
    QPointer<VendaScreenModel> self(this);
    // Replaces any such handler the caller put in host. The bar hands back the sale it started
    // from as well as its result, which lets lines launched in between be merged in.
    host.onVendaIdentificada = [self](const VendaEntityStruct &antes, VendaEntityStruct venda) {
        if (self) self->onActionFinished(self->withLaunchedMeanwhile(antes, std::move(venda)));
    };
    bar->setHost(std::move(host));
    // Every way the sale changes (edits, sheets, the load) reaches the bar, which works on its own copy.
    connect(this, &VendaScreenModel::vendaChanged, bar, [this, bar] { bar->setVenda(venda()); });
    setNavBarModel(bar);
}

void VendaScreenModel::setLoading(bool loading) {
    if (m_loading == loading) return;
    m_loading = loading;
    Q_EMIT mesaStateChanged();
}

void VendaScreenModel::setMesaReady(bool ready) {
    if (m_mesaReady == ready) return;
    m_mesaReady = ready;
    Q_EMIT mesaStateChanged();
}

// The failure is logged in either case; the operator is told only when a notifier was supplied.
void VendaScreenModel::reportFailure(const QString &what, const std::exception_ptr &failure) {
    LogService::e(QStringLiteral("(%1): %2").arg(kVendaTag, what), failure);
    if (m_services.edit.notifier) m_services.edit.notifier->reportActionFailure(errorText(failure));
}

// Swaps the product handed over for the stored one. An empty result means that nothing may be
// launched, and by then the operator has been told where a notifier exists. Without the
// produtoAtual service the given product goes through unchanged.
QCoro::Task<std::optional<ProdutoEntityStruct>> VendaScreenModel::produtoParaLancar(ProdutoEntityStruct produto) {
    std::optional<ProdutoEntityStruct> found = produto;
    if (!m_services.produtoAtual) co_return found;
    QPointer<VendaScreenModel> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<ProdutoEntityStruct>> reading = m_services.produtoAtual(produto.id);
        found = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    // The model may have been destroyed during the read, so this check comes before members are
    // touched again.
    if (!self) co_return std::nullopt;
    if (failure) {
        reportFailure(QStringLiteral("o produto não foi lido antes de ser lançado"), failure);
        co_return std::nullopt;
    }
    if (!found && m_services.edit.notifier) {
        // The tile was drawn before the product left the menu; the grid follows the menu by itself.
        QCoro::Task<> sheet = m_services.edit.notifier->notifyUntilClosed(
            QStringLiteral("%1 não está mais ativo no cardápio e não pode ser lançado.").arg(produto.nome),
            QStringLiteral("Produto indisponível"), schema::TiposDeNotificacao::warn);
        // Waits until the operator closes the sheet. Only the local result is used afterwards, so
        // self need not be checked again.
        co_await std::move(sheet);
    }
    co_return found;
}

// Launches one unit of work in a fixed order: read the stored product, add its line, ask for a
// manual price, then open the complements. The line is in the sale from the second step on, and
// the later steps modify it there.
QCoro::Task<> VendaScreenModel::onLancarProduto(ProdutoEntityStruct tocado) {
    // A reference into this object, valid only while the model lives; its uses after a wait
    // therefore follow a check on self.
    const VendaEditCalls &edit = m_services.edit;
    if (!ensureReady() || !m_venda || !edit.addProduto) co_return;
    QPointer<VendaScreenModel> self(this);
    // What a tile, a search result or a read code hands over may be older than the menu: the price, the
    // name and the options launched are the stored ones.
    QCoro::Task<std::optional<ProdutoEntityStruct>> reading = produtoParaLancar(std::move(tocado));
    const std::optional<ProdutoEntityStruct> armazenado = co_await std::move(reading);
    // The first checks are repeated because the sale may have gone or the screen may have stopped
    // being ready during the read.
    if (!self || !armazenado || !ensureReady() || !m_venda) co_return;
    const ProdutoEntityStruct produto = *armazenado;
    // Copied after the product read rather than before it, so changes made to the sale during that
    // read are included.
    const VendaEntityStruct atual = *m_venda;
    const UsuarioPdvEntityStruct usuario = atual.hasUltimoResponsavel() ? atual.ultimoResponsavel() : UsuarioPdvEntityStruct();
    std::optional<AddProdutoOutputStruct> lancado;
    std::exception_ptr failure;
    try {
        QCoro::Task<AddProdutoOutputStruct> adding = edit.addProduto(atual, produto, usuario);
        lancado = co_await std::move(adding);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    // The sale stays as it was, and the operator is told why: a tap that adds nothing must not pass in silence.
    if (failure) reportFailure(QStringLiteral("o produto não foi lançado"), failure);
    // Covers the failure just reported: without an output there is neither a sale nor a line to go
    // on with.
    if (!lancado) co_return;
    // The sale with the new line is set before the price is asked, so the line is already in
    // m_venda while the sheets are open.
    setVendaContext(lancado->venda());
    ProdutoLancadoEntityStruct linha = lancado->produtoLancado();

    // The price change addresses the line by its id, so a line without one skips the question.
    if (produto.permiteAlterarPreco && !linha.id().isEmpty() && edit.precoManual) {
        QCoro::Task<std::optional<double>> asking = edit.precoManual(produto);
        const std::optional<double> preco = co_await std::move(asking);
        if (!self) co_return;
        // Dismissed: the line keeps its menu price.
        if (preco && edit.alteraPreco && m_venda) {
            // Taken again after the price prompt, since other lines may have been launched while
            // it was open.
            const VendaEntityStruct comLinha = *m_venda;
            QCoro::Task<TryModifyVendaProdutoOutputStruct> pricing = edit.alteraPreco(comLinha, linha.id(), *preco);
            const TryModifyVendaProdutoOutputStruct alterado = co_await std::move(pricing);
            if (!self) co_return;
            // A success also has to bring a sale with an id before it replaces the current one. In
            // any other case the message is shown, the line stays as launched and the complements
            // still follow.
            if (alterado.success() && alterado.hasVenda() && !alterado.venda().id().isEmpty()) {
                setVendaContext(alterado.venda());
                // The complements sheet receives this copy, so it has to carry the new price.
                if (alterado.hasProdutoLancado()) linha = alterado.produtoLancado();
            } else {
                QCoro::Task<> sheet = showManualPriceError(alterado.message());
                co_await std::move(sheet);
                if (!self) co_return;
            }
        }
    }
    // A product that asks for a choice gets its sheet even when it does not open one by itself: the
    // kitchen must never read it without that choice.
    const ComplementsOpening abertura =
        produto.abreComplementos ? ComplementsOpening::launched : ComplementsOpening::launchedIfMandatory;
    QCoro::Task<> complementing = callComplements(produto.id, linha, abertura);
    co_await std::move(complementing);
}

QCoro::Task<> VendaScreenModel::showManualPriceError(QString message) {
    if (!m_services.edit.notifier) co_return;
    QCoro::Task<> sheet = m_services.edit.notifier->notifyUntilClosed(
        std::move(message), QStringLiteral("Erro ao alterar preço"), schema::TiposDeNotificacao::error, std::nullopt, 130);
    co_await std::move(sheet);
}

// Opens the complements sheet for one line and applies its result. The opening mode decides two
// things: whether a product without a mandatory group gets a sheet, and whether cancelling may
// remove the line.
QCoro::Task<> VendaScreenModel::callComplements(QString produtoId, ProdutoLancadoEntityStruct linha,
                                                ComplementsOpening abertura) {
    const VendaEditCalls &edit = m_services.edit;
    if (!m_venda || !edit.gruposComplementos || !edit.complementos) co_return;
    QPointer<VendaScreenModel> self(this);
    ReadList<GrupoComplementosEntityStruct> grupos;
    std::exception_ptr failure;
    try {
        QCoro::Task<ReadList<GrupoComplementosEntityStruct>> listing = edit.gruposComplementos(std::move(produtoId));
        grupos = co_await std::move(listing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        reportFailure(QStringLiteral("os grupos de complementos não carregaram"), failure);
        co_return;
    }
    // The sale may have been cleared while the groups were read.
    if (!m_venda) co_return;
    const bool obrigatorio = temGrupoObrigatorio(grupos);
    // Only launchedIfMandatory stops here; the launched and tapped modes open the sheet without a
    // mandatory group too.
    if (abertura == ComplementsOpening::launchedIfMandatory && !obrigatorio) co_return;
    // Kept apart because the line itself is moved into the sheet call below.
    const QString linhaId = linha.id();
    // Serves twice: as the sale the sheet edits, and as the earlier state from which lines
    // launched meanwhile are told apart.
    const VendaEntityStruct atual = *m_venda;
    QCoro::Task<std::optional<VendaEntityStruct>> sheet = edit.complementos(std::move(grupos), atual, std::move(linha));
    std::optional<VendaEntityStruct> resultado = co_await std::move(sheet);
    if (!self) co_return;
    // The sheet worked on the sale as it was when it opened, the route's user already applied; what was
    // launched under it since stays.
    if (resultado) {
        setVenda(withLaunchedMeanwhile(atual, std::move(*resultado)));
        co_return;
    }
    // Cancelled on a line just launched whose product asks for a choice: the line goes, rather than reach
    // the kitchen without it.
    if (abertura == ComplementsOpening::tapped || !obrigatorio || !m_venda) co_return;
    const auto &lancadas = m_venda->produtosLancados();
    // Looked up in the current sale, not in the snapshot: during the sheet the line may have been
    // removed, or marked as launched before, and then it is left alone.
    const bool presente = std::any_of(lancadas.begin(), lancadas.end(), [&](const ProdutoLancadoEntityStruct &l) {
        return l.id() == linhaId && !l.lancadoPreviamente();
    });
    if (!presente) co_return;
    try {
        setVenda(semLancamento(m_services.clock, *m_venda, linhaId));
    } catch (...) {
        reportFailure(QStringLiteral("o produto sem a escolha obrigatória não saiu da venda"), std::current_exception());
    }
}

void VendaScreenModel::onSearchProduct() { detach(onSearchProductAsync(), kVendaTag); }

QCoro::Task<> VendaScreenModel::onSearchProductAsync() {
    // The open flag keeps a second dialog from starting on top of the first; the barcode reader's
    // callback reads the same flag.
    if (!ensureReady() || !m_services.edit.buscaProduto || m_searchDialogOpen) co_return;
    QPointer<VendaScreenModel> self(this);
    m_searchDialogOpen = true;
    // Holds a guarded pointer, so a launch from a dialog that outlives the screen does nothing.
    const VendaEditCalls::Launch lancar = [self](ProdutoEntityStruct produto) {
        return lancarPelaBusca(self, std::move(produto));
    };
    std::exception_ptr failure;
    try {
        QCoro::Task<> shown = m_services.edit.buscaProduto(lancar);
        co_await std::move(shown);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    // Cleared before the failure is handled, since a flag left set would block further searches.
    m_searchDialogOpen = false;
    if (failure) {
        reportFailure(QStringLiteral("a busca de produtos falhou"), failure);
        co_return;
    }
    // This pause and the one inside scrollDownProdutosList() add up: 350 + 200 = 550 ms from the
    // closing of the dialog to the scroll.
    QCoro::Task<> settling = m_services.scheduler.sleep(kAfterSearchDialog);
    co_await std::move(settling);
    if (!self) co_return;
    QCoro::Task<> scrolling = scrollDownProdutosList();
    co_await std::move(scrolling);
}

void VendaScreenModel::onProdutoSearchChanged(const QString &text) {
    detach(onProdutoSearchChangedAsync(text), kVendaTag);
}

QCoro::Task<> VendaScreenModel::onProdutoSearchChangedAsync(QString text) {
    const QString trimmed = text.trimmed();
    // Raised before the empty-text test, so clearing the field also overtakes a search that is
    // still running. If "ca" is number 1 and "caf" number 2, a late answer to 1 is dropped.
    const quint64 numero = ++m_searchNumber;
    if (trimmed.isEmpty() || !m_services.edit.produtosPorTexto) {
        setSearch(QString(), {});
        co_return;
    }
    QPointer<VendaScreenModel> self(this);
    ReadList<ProdutoEntityStruct> resultados;
    std::exception_ptr failure;
    try {
        QCoro::Task<ReadList<ProdutoEntityStruct>> searching = m_services.edit.produtosPorTexto(trimmed);
        resultados = co_await std::move(searching);
    } catch (...) {
        failure = std::current_exception();
    }
    // Typing goes on while a search runs: only the latest one's answer counts.
    if (!self || numero != m_searchNumber) co_return;
    // A failed search leaves the earlier text and results on screen.
    if (failure) {
        reportFailure(QStringLiteral("a busca de produtos falhou"), failure);
        co_return;
    }
    setSearch(trimmed, std::move(resultados));
}

QCoro::Task<> VendaScreenModel::onGrupoFechadoClicked(GrupoProdutoEntityStruct grupo) {
    // The panel opens before the products are read, so it does not wait for them.
    setGrupoAberto(true);
    QCoro::Task<> opening = onGrupoAbertoClicked(std::move(grupo));
    co_await std::move(opening);
}

QCoro::Task<> VendaScreenModel::onGrupoAbertoClicked(GrupoProdutoEntityStruct grupo) {
    QPointer<VendaScreenModel> self(this);
    const QString grupoId = grupo.id();
    // Selected before its products arrive; until then, or if the read fails, the product list
    // keeps its earlier content.
    setGrupoSelecionado(std::move(grupo));
    std::exception_ptr failure;
    try {
        QCoro::Task<> fetching = fetchProdutos(grupoId);
        co_await std::move(fetching);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && failure) reportFailure(QStringLiteral("os produtos do grupo não carregaram"), failure);
}

QCoro::Task<> VendaScreenModel::onDoubleTapProdutoLancado(QString produtoId, ProdutoLancadoEntityStruct linha) {
    if (!ensureReady() || !m_services.edit.dialogs) co_return;
    QPointer<VendaScreenModel> self(this);
    QCoro::Task<bool> guarding = validateCanModifyProdutoLancadoOrShowError(*m_services.edit.dialogs, linha);
    // The guard is waited for, so the screen may be gone by the time it answers.
    const bool pode = co_await std::move(guarding);
    if (!self || !pode) co_return;
    // The tapped mode means that a cancelled sheet leaves this existing line in the sale.
    QCoro::Task<> complementing = callComplements(std::move(produtoId), std::move(linha), ComplementsOpening::tapped);
    co_await std::move(complementing);
}

void VendaScreenModel::onLongPressProdutoLancado(const ProdutoLancadoEntityStruct &linha) {
    detach(onLongPressProdutoLancadoAsync(linha), kVendaTag);
}

QCoro::Task<> VendaScreenModel::onLongPressProdutoLancadoAsync(ProdutoLancadoEntityStruct linha) {
    // No modification guard here: the dialog itself tells what a line launched before still allows.
    if (!ensureReady() || !m_venda || !m_services.edit.modificaLancado) co_return;
    QPointer<VendaScreenModel> self(this);
    // The dialog works on this snapshot, which is then the "before" side when lines launched
    // meanwhile are merged in.
    const VendaEntityStruct atual = *m_venda;
    QCoro::Task<std::optional<VendaEntityStruct>> shown = m_services.edit.modificaLancado(atual, std::move(linha));
    std::optional<VendaEntityStruct> resultado = co_await std::move(shown);
    if (self && resultado) setVendaContext(withLaunchedMeanwhile(atual, std::move(*resultado)));
}

VendaEntityStruct VendaScreenModel::withLaunchedMeanwhile(const VendaEntityStruct &antes, VendaEntityStruct resultado) {
    // With no current sale there is nothing to merge, and the result stands alone.
    if (!m_venda) return resultado;
    try {
        // The result is passed by reference and left intact, so that if the merge throws it can
        // still be returned, without the later lines and with the failure reported.
        return comLancadosDepois(m_services.clock, antes, resultado, *m_venda);
    } catch (...) {
        reportFailure(QStringLiteral("os produtos lançados com o diálogo aberto não entraram no resultado"),
                      std::current_exception());
    }
    return resultado;
}

void VendaScreenModel::onChangeProdutoQuantidade(const ProdutoLancadoEntityStruct &linha, double quantidade) {
    detach(onChangeProdutoQuantidadeAsync(linha, quantidade), kVendaTag);
}

QCoro::Task<> VendaScreenModel::onChangeProdutoQuantidadeAsync(ProdutoLancadoEntityStruct linha, double quantidade) {
    if (!m_services.edit.dialogs) co_return;
    QPointer<VendaScreenModel> self(this);
    QCoro::Task<bool> guarding = validateCanModifyProdutoLancadoOrShowError(*m_services.edit.dialogs, linha);
    const bool pode = co_await std::move(guarding);
    if (!self || !pode) co_return;
    // Below one the line is not removed by a stepper: the item dialog offers the removal.
    if (quantidade < 1) {
        QCoro::Task<> opening = onLongPressProdutoLancadoAsync(std::move(linha));
        co_await std::move(opening);
        co_return;
    }
    if (!m_venda || !m_services.edit.alteraQuantidade) co_return;
    // Copied after the guard's wait, so the change is made to the sale as it is now.
    const VendaEntityStruct atual = *m_venda;
    QCoro::Task<TryModifyVendaProdutoOutputStruct> changing = m_services.edit.alteraQuantidade(atual, linha.id(), quantidade);
    const TryModifyVendaProdutoOutputStruct resultado = co_await std::move(changing);
    // A success without a sale would blank the screen's sale; it is kept instead.
    if (self && resultado.success() && resultado.hasVenda()) setVendaContext(resultado.venda());
}

void VendaScreenModel::startKeyboardReader() {
    // A second call does nothing, which keeps the filter from being installed again.
    if (m_keyHookInstalled || !QCoreApplication::instance()) return;
    // Installed on the application object, so it sees key events whichever item has the focus.
    QCoreApplication::instance()->installEventFilter(this);
    m_keyHookInstalled = true;
}

// Runs for every event the filter is offered, not just keys, so it has to return quickly: a
// completed code is handled in a detached task. The reader may take an event without completing a
// code, and a taken event goes no further.
bool VendaScreenModel::eventFilter(QObject *watched, QEvent *event) {
    const BarcodeHidInput::Reading reading = m_reader.read(watched, event);
    if (reading.code) detach(processKeyboardScan(*reading.code), kVendaTag);
    return reading.taken || PageModel::eventFilter(watched, event);
}

QCoro::Task<> VendaScreenModel::processKeyboardScan(QString code) {
    if (!m_services.edit.scan) co_return;
    QPointer<VendaScreenModel> self(this);
    // Passes true where the camera path passes its open state, and shares m_lastScanAt with that
    // path.
    QCoro::Task<ProcessBarcodeScanResult> judging = m_services.edit.scan->execute(kEanLengths, true, m_lastScanAt, code);
    const ProcessBarcodeScanResult result = co_await std::move(judging);
    if (!self || result.status != ProcessBarcodeScanStatus::valid || !result.code) co_return;
    // Moved forward only by a valid code, so a rejected one does not change the time the next scan
    // is compared with.
    m_lastScanAt = result.time;
    QCoro::Task<> reading = onBarcodeDetected(*result.code);
    co_await std::move(reading);
}

void VendaScreenModel::processCameraScan(const QString &code) { detach(processCameraScanAsync(code), kVendaTag); }

QCoro::Task<> VendaScreenModel::processCameraScanAsync(QString code) {
    if (!m_services.edit.scan) co_return;
    QPointer<VendaScreenModel> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<ProcessBarcodeScanResult> judging =
            m_services.edit.scan->execute(kEanLengths, m_cameraAberta, m_lastScanAt, code);
        const ProcessBarcodeScanResult result = co_await std::move(judging);
        if (self && result.status == ProcessBarcodeScanStatus::valid && result.code) {
            m_lastScanAt = result.time;
            // Counted before the product is looked up, so a valid code for an unknown product
            // counts too.
            countScan();
            QCoro::Task<> reading = onBarcodeDetected(*result.code);
            co_await std::move(reading);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Failures from judging the code or from the launch after it end up in the same sheet; with
    // the screen gone there is nobody to tell.
    if (self && failure) showCameraScannerError(errorText(failure));
}

void VendaScreenModel::showCameraScannerError(const QString &error) {
    if (m_services.edit.notifier)
        detach(m_services.edit.notifier->notifyUntilClosed(QStringLiteral("Detalhe do erro: ") + error,
                                                            QStringLiteral("Erro na câmera"), schema::TiposDeNotificacao::warn),
               kVendaTag);
}

void VendaScreenModel::toggleCameraScanner() { setCameraAberta(!m_cameraAberta); }

// Common end of the keyboard and camera paths: finds the product by its code, launches it and
// scrolls to the end. Three outcomes are kept apart: a failed read, no such product, and a product
// to launch.
QCoro::Task<> VendaScreenModel::onBarcodeDetected(QString code) {
    if (!ensureReady() || !m_venda || !m_services.edit.produtoPorEan) co_return;
    QPointer<VendaScreenModel> self(this);
    std::optional<ProdutoEntityStruct> produto;
    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<ProdutoEntityStruct>> finding = m_services.edit.produtoPorEan(code);
        produto = co_await std::move(finding);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        // A product that is there but can't be read is told as such; the screen goes on.
        reportFailure(QStringLiteral("o produto do código lido não foi lido"), failure);
        co_return;
    }
    if (!produto) {
        if (m_services.edit.notifier) {
            QCoro::Task<> sheet = m_services.edit.notifier->notifyUntilClosed(
                QStringLiteral("Nenhum produto cadastrado com o código ") + code, QStringLiteral("Produto não encontrado"),
                schema::TiposDeNotificacao::warn);
            co_await std::move(sheet);
        }
        co_return;
    }
    // Goes through the same launch as a tapped tile, so a scanned product is also read again and
    // may ask for a price or a choice.
    QCoro::Task<> launching = onLancarProduto(*produto);
    co_await std::move(launching);
    if (!self) co_return;
    // Comes after the launch and its sheets have finished; it runs even when the launch added
    // nothing.
    QCoro::Task<> scrolling = scrollDownProdutosList();
    co_await std::move(scrolling);
}

QCoro::Task<> VendaScreenModel::scrollDownProdutosList() {
    QPointer<VendaScreenModel> self(this);
    QCoro::Task<> settling = m_services.scheduler.sleep(kScrollDelay);
    co_await std::move(settling);
    // Only self is used after the pause, since the screen may be closed within those 200 ms.
    if (self) requestScrollToEnd();
}

// Does not catch a failed read: the error goes to the caller, and each caller has its own way of
// reporting it.
QCoro::Task<> VendaScreenModel::fetchProdutos(QString grupoId) {
    if (!m_services.produtosDoGrupo) co_return;
    QPointer<VendaScreenModel> self(this);
    // Numbers the read: if group A is read as 1 and group B as 2, A's late answer is dropped and
    // cannot appear under B.
    const quint64 numero = ++m_produtosNumber;
    QCoro::Task<ReadList<ProdutoEntityStruct>> listing = m_services.produtosDoGrupo(std::move(grupoId));
    ReadList<ProdutoEntityStruct> produtos = co_await std::move(listing);
    // A group chosen, or the menu read again, while this read ran: only the latest one's answer counts.
    if (!self || numero != m_produtosNumber) co_return;
    // The omitted line is taken before the list is moved into the model.
    setOmitidos(m_produtosOmitidos, produtos.omittedLine());
    setProdutos(std::move(produtos));
}

// The reference is to one of the two members, groups or products. Both share one signal, because
// omitidosTexto() joins them into one text.
void VendaScreenModel::setOmitidos(QString &linha, QString omitidos) {
    if (omitidos == linha) return;
    linha = std::move(omitidos);
    Q_EMIT omitidosChanged();
}

QString VendaScreenModel::omitidosTexto() const {
    if (m_gruposOmitidos.isEmpty()) return m_produtosOmitidos;
    if (m_produtosOmitidos.isEmpty()) return m_gruposOmitidos;
    return m_gruposOmitidos + u' ' + m_produtosOmitidos;
}

QCoro::Task<> VendaScreenModel::loadGruposFrom(GruposListing listing) {
    QPointer<VendaScreenModel> self(this);
    // Stored before the first read, so that a menu change can run the same listing again even if
    // this read fails.
    m_gruposListing = listing;
    QCoro::Task<ReadList<GrupoProdutoEntityStruct>> listed = listing();
    ReadList<GrupoProdutoEntityStruct> grupos = co_await std::move(listed);
    if (!self) co_return;
    setOmitidos(m_gruposOmitidos, grupos.omittedLine());
    std::optional<GrupoProdutoEntityStruct> primeiro;
    // Copied out before the groups are moved into the list model.
    if (!grupos.empty()) primeiro = grupos.front();
    setGrupos(std::move(grupos));
    // Also runs for an empty menu, where it clears the selection.
    setGrupoSelecionado(primeiro);
    if (!primeiro) co_return;
    QCoro::Task<> fetching = fetchProdutos(primeiro->id());
    co_await std::move(fetching);
}

void VendaScreenModel::followCardapio() {
    if (!m_services.cardapioAlterado) return;
    QPointer<VendaScreenModel> self(this);
    try {
        m_cardapio = m_services.cardapioAlterado().listen([self](const QSet<QString> &) {
            // A running timer is not restarted: commits at 0, 50 and 140 ms lead to one read at
            // 150 ms, and a commit at 160 ms starts a new timer.
            if (!self || self->m_cardapioTimer) return;
            self->m_cardapioTimer = self->m_services.scheduler.schedule(kCardapioSettle, [self] {
                if (!self) return;
                // Forgotten first, so that a change arriving while the menu is being read can
                // schedule another pass.
                self->m_cardapioTimer.reset();
                detach(self->refreshCardapio(), kVendaTag);
            });
        });
    } catch (...) {
        LogService::e(QStringLiteral("(%1): o cardápio não será acompanhado").arg(kVendaTag), std::current_exception());
    }
}

QCoro::Task<> VendaScreenModel::refreshCardapio() {
    // One pass runs at a time. A call during a pass leaves a note and returns, and the running
    // loop makes one more pass however many calls came in.
    if (m_refreshingCardapio) {
        m_cardapioAgain = true;
        co_return;
    }
    QPointer<VendaScreenModel> self(this);
    m_refreshingCardapio = true;
    do {
        // Cleared before the read, so that a change noted during it causes another pass instead of
        // being lost.
        m_cardapioAgain = false;
        std::exception_ptr failure;
        try {
            QCoro::Task<> reading = readCardapioAgain();
            co_await std::move(reading);
        } catch (...) {
            failure = std::current_exception();
        }
        // Comes before the loop condition, which reads a member.
        if (!self) co_return;
        // The screen goes on with what it shows; the next change reads it again.
        if (failure) LogService::e(QStringLiteral("(%1): o cardápio não foi lido de novo").arg(kVendaTag), failure);
    } while (m_cardapioAgain);
    m_refreshingCardapio = false;
}

QCoro::Task<> VendaScreenModel::readCardapioAgain() {
    QPointer<VendaScreenModel> self(this);
    // Empty until loadGruposFrom() has been called; the groups are then left alone and only the
    // products and the search are read again.
    if (m_gruposListing) {
        QCoro::Task<ReadList<GrupoProdutoEntityStruct>> listed = m_gruposListing();
        ReadList<GrupoProdutoEntityStruct> grupos = co_await std::move(listed);
        if (!self) co_return;
        setOmitidos(m_gruposOmitidos, grupos.omittedLine());
        // The selected group as it is now (its name, its colour); the first one when it left the menu.
        std::optional<GrupoProdutoEntityStruct> selecionado;
        // Has to run before the groups are moved into the model below.
        for (const GrupoProdutoEntityStruct &grupo : grupos) {
            if (m_grupoSelecionado && grupo.id() == m_grupoSelecionado->id()) selecionado = grupo;
        }
        if (!selecionado && !grupos.empty()) selecionado = grupos.front();
        setGrupos(std::move(grupos));
        // Compared by content: a new name or colour is signalled, while an unchanged group is not.
        if (selecionado != m_grupoSelecionado) setGrupoSelecionado(std::move(selecionado));
    }
    // Read again even when the group itself is unchanged, since a product's price or name may have
    // changed.
    if (m_grupoSelecionado) {
        QCoro::Task<> fetching = fetchProdutos(m_grupoSelecionado->id());
        co_await std::move(fetching);
        if (!self) co_return;
    }
    if (!m_searchText.isEmpty()) {
        // Uses the numbered search path, so text typed meanwhile overtakes this repeat. That path
        // reports its own failures to the operator.
        QCoro::Task<> searching = onProdutoSearchChangedAsync(m_searchText);
        co_await std::move(searching);
    }
}

void VendaScreenModel::grupoFechadoClicked(int row) {
    // A row that no longer exists is ignored. The coroutine takes the group by value, so a later
    // reset of the list does not affect it.
    if (const GrupoProdutoEntityStruct *grupo = m_grupos->at(row)) detach(onGrupoFechadoClicked(*grupo), QStringLiteral("VENDA"));
}

void VendaScreenModel::grupoAbertoClicked(int row) {
    if (const GrupoProdutoEntityStruct *grupo = m_grupos->at(row)) detach(onGrupoAbertoClicked(*grupo), QStringLiteral("VENDA"));
}

void VendaScreenModel::identificarCliente() { detach(identificarClienteAsync(), QStringLiteral("VENDA")); }

QCoro::Task<> VendaScreenModel::identificarClienteAsync() {
    // The dialog works on the sale; without one there is nothing to identify.
    if (!m_venda || !m_services.identificarCliente) co_return;
    QPointer<VendaScreenModel> self(this);
    // The dialog gets this copy, and the same copy later shows which lines were launched while it
    // was open.
    const VendaEntityStruct venda = *m_venda;
    const std::optional<SalesActionReturnStruct> result = co_await m_services.identificarCliente(venda);
    if (!self || !result) co_return;
    onActionFinished(withLaunchedMeanwhile(venda, result->updatedVenda()));
}

// The list is passed in because a row number alone does not tell the group's products from the
// search results.
void VendaScreenModel::informacaoProduto(VendaProdutoListModel *lista, int row) {
    if (!lista || !m_services.informacaoProduto) return;
    if (const ProdutoEntityStruct *produto = lista->at(row))
        detach(m_services.informacaoProduto(*produto), QStringLiteral("VENDA"));
}

} // namespace pdv
