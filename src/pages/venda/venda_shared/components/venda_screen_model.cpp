#include "pages/venda/venda_shared/components/venda_screen_model.h"

#include "app_kit/custom_functions.h"
#include "backend/schema/rules/validity_rules.h"
#include "pages/venda/venda_shared/components/venda_layout_rules.h"
#include "pages/venda/venda_shared/components/venda_screen_lists.h"
#include "shared/async/detach.h"

namespace pdv {

VendaScreenModel::VendaScreenModel(VendaScreenServices services, QObject *parent)
    : PageModel(parent), m_services(std::move(services)), m_lancados(new ProdutoLancadoListModel(this)),
      m_grupos(new VendaGrupoListModel(this)), m_produtos(new VendaProdutoListModel(this)),
      m_searchResults(new VendaProdutoListModel(this)) {}

VendaScreenModel::~VendaScreenModel() = default;

QString VendaScreenModel::titulo() const {
    if (!isMesa()) return QStringLiteral("Balcão");
    return QStringLiteral("Mesa ") + (m_venda ? m_venda->mesaInfo().numeroMesa() : QString());
}

QString VendaScreenModel::identificacao() const { return m_venda ? m_venda->identificacao() : QString(); }

QString VendaScreenModel::clienteLabel() const {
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

void VendaScreenModel::setSearch(const QString &text, std::vector<ProdutoEntityStruct> resultados) {
    m_searchResults->reset(std::move(resultados));
    const QString trimmed = text.trimmed();
    if (trimmed == m_searchText) return;
    m_searchText = trimmed;
    Q_EMIT searchChanged();
}

void VendaScreenModel::setCameraAberta(bool aberta) {
    if (m_cameraAberta == aberta) return;
    m_cameraAberta = aberta;
    Q_EMIT cameraChanged();
}

void VendaScreenModel::countScan() {
    ++m_scanCount;
    Q_EMIT cameraChanged();
}

void VendaScreenModel::requestScrollToEnd() {
    ++m_scrollRequest;
    Q_EMIT scrollRequested();
}

void VendaScreenModel::setNavBarModel(QObject *model) {
    if (m_navBarModel == model) return;
    m_navBarModel = model;
    Q_EMIT navBarModelChanged();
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

QCoro::Task<> VendaScreenModel::onDoubleTapProdutoLancado(QString produtoId, ProdutoLancadoEntityStruct linha) {
    (void)produtoId, (void)linha;
    co_return;
}

QCoro::Task<> VendaScreenModel::onGrupoFechadoClicked(GrupoProdutoEntityStruct grupo) {
    (void)grupo;
    co_return;
}

QCoro::Task<> VendaScreenModel::onGrupoAbertoClicked(GrupoProdutoEntityStruct grupo) {
    (void)grupo;
    co_return;
}

QCoro::Task<> VendaScreenModel::onLancarProduto(ProdutoEntityStruct produto) {
    (void)produto;
    co_return;
}

QCoro::Task<> VendaScreenModel::scrollDownProdutosList() { co_return; }

QCoro::Task<> VendaScreenModel::fetchProdutos(QString grupoId) {
    if (!m_services.produtosDoGrupo) co_return;
    QPointer<VendaScreenModel> self(this);
    QCoro::Task<std::vector<ProdutoEntityStruct>> listing = m_services.produtosDoGrupo(std::move(grupoId));
    std::vector<ProdutoEntityStruct> produtos = co_await std::move(listing);
    if (!self) co_return;
    setProdutos(std::move(produtos));
}

void VendaScreenModel::grupoFechadoClicked(int row) {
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
    const VendaEntityStruct venda = *m_venda;
    const std::optional<SalesActionReturnStruct> result = co_await m_services.identificarCliente(venda);
    if (!self || !result) co_return;
    onActionFinished(result->updatedVenda());
}

void VendaScreenModel::informacaoProduto(VendaProdutoListModel *lista, int row) {
    if (!lista || !m_services.informacaoProduto) return;
    if (const ProdutoEntityStruct *produto = lista->at(row))
        detach(m_services.informacaoProduto(*produto), QStringLiteral("VENDA"));
}

} // namespace pdv
