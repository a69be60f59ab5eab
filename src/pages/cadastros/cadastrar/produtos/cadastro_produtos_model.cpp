/*
 * Backs a product list screen: it fills the rows, searches them, and opens the product form to
 * create, edit or copy a product. Both the first load and every reload go through load(), which
 * gives the frame a query and a callback that replaces the rows. loadProdutos() also stores the
 * connection state, and creating or starting a copy depends on that stored answer. Copying takes
 * three steps that share m_copiando and m_produtoParaCopia: the mode is turned on, a tapped row
 * becomes the pick instead of opening for edit, and continuing opens the form with it. The plain
 * methods detach coroutines, so those check that the model still exists before using it after a
 * wait.
 */
#include "pages/cadastros/cadastrar/produtos/cadastro_produtos_model.h"
#include "shared/helpers/format_money.h"

#include "app_kit/stdout_writer.h"
#include "backend/schema/util/param_serialization.h"
#include "core/pdv_application/actions/registry_list_actions.h"
#include "core/pessoa/application/use_cases/acesso_use_cases.h"
#include "core/pessoa/factories/make_acesso_use_cases.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "ui/overlays/notifier.h"

#include <QLocale>
#include <QPointer>

namespace pdv {

namespace {

const QString kProdutosTag = QStringLiteral("CADASTRO_PRODUTOS");
constexpr int kNomeMax = 15;
constexpr int kGrupoLinhaMax = 20;
constexpr int kGrupoCartaoMax = 18;
// Applied with left(), so unlike the name and group limits it adds no ellipsis.
constexpr int kValorMax = 7;
constexpr int kQuantidadeMax = 5;
constexpr double kSheetHeight = 130;

} // namespace

const PageLoadAnimations &cadastroProdutosAnimations() {
    using namespace std::chrono_literals;
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const PageLoadAnimations animations{
        {QStringLiteral("buttonOnPageLoadAnimation"),
         {PageLoadAnimation::Effect::fade, 0, 1, 130ms, 320ms, QEasingCurve::InOutQuad, false}},
    };
    return animations;
}

// A product without a price gives the same text as one priced at zero.
QString produtoValorTexto(const std::optional<double> &valor) {
    // The cut is by characters, as the list shows it.
    return formatMoney(valor.value_or(0.0)).left(kValorMax);
}

// An empty name or group goes through without a placeholder, unlike in produtoTextosCartao.
ProdutoTextos produtoTextosLinha(const ProdutoEntityStruct &produto) {
    return {cutWithEllipsis(produto.nome, kNomeMax), cutWithEllipsis(produto.nomeGrupo, kGrupoLinhaMax),
            produtoValorTexto(produto.valor)};
}

ProdutoTextos produtoTextosCartao(const ProdutoEntityStruct &produto) {
    // The filler is longer than kNomeMax, so it is cut just as a long name would be.
    const QString nome = produto.nome.isEmpty() ? QStringLiteral("XXXXXXXXXXXXXXXXXXXXXXXXXXXXX") : produto.nome;
    const QString grupo = produto.nomeGrupo.isEmpty() ? QStringLiteral("nulo") : produto.nomeGrupo;
    return {cutWithEllipsis(nome, kNomeMax), cutWithEllipsis(grupo, kGrupoCartaoMax), produtoValorTexto(produto.valor)};
}

int ProdutoListModel::rowCount(const QModelIndex &parent) const {
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_produtos.size());
}

QVariant ProdutoListModel::data(const QModelIndex &index, int role) const {
    // Rejects an index that is out of range, nested or from another model, so the subscript below
    // stays within the vector. With three products, row 3 yields an empty QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const ProdutoTextos textos = produtoTextosLinha(m_produtos[size_t(index.row())]);
    switch (role) {
    case NomeRole: return textos.nome;
    case GrupoRole: return textos.grupo;
    case ValorRole: return textos.valor;
    default: return {};
    }
}

QHash<int, QByteArray> ProdutoListModel::roleNames() const {
    // QML delegates bind to these names, so renaming one here breaks them. The group's role is
    // "nomeGrupo", although the field read for it is textos.grupo.
    return {{NomeRole, "nome"}, {GrupoRole, "nomeGrupo"}, {ValorRole, "valor"}};
}

void ProdutoListModel::reset(std::vector<ProdutoEntityStruct> produtos) {
    // The vector must change only between the begin and end calls; views then discard their old
    // indexes and read every row again.
    beginResetModel();
    m_produtos = std::move(produtos);
    endResetModel();
}

// pesquisar() and limpar() must use this same key, or the cancel would miss the pending search.
const QString CadastroProdutosModel::searchKey = QStringLiteral("_model.pesquisaFieldTextController");

// The frame and the debouncer read m_services, not the moved-from parameter. Members are
// initialised in the order the class declares them, so m_services has to be declared before both.
CadastroProdutosModel::CadastroProdutosModel(Router &router, ScreenServices services, CadastroProdutosParams params,
                                             QObject *parent)
    : PageModel(parent), m_services(std::move(services)), m_linhas(new ProdutoListModel(this)),
      m_pesquisa(new TextFieldController(TextCapitalization::none, this)),
      m_frame(new CadastroListFrame(router, m_services, makeAcessoCrudCardapioUseCase(m_services.databases),
                                    CadastroListParams{params.hasNewItem, params.usuarioPdv, params.usuarioPdvAcesso},
                                    [this] { return loadProdutos(); }, this)),
      m_debouncer(m_services.scheduler, kProdutosTag) {
    // The first text only fills the field: the load lists every product.
    m_pesquisa->setText(params.pesquisa.value_or(QString()));
}

CadastroProdutosModel::~CadastroProdutosModel() = default;

QString CadastroProdutosModel::quantidadeTexto() const { return QString::number(quantidade()).left(kQuantidadeMax); }

void CadastroProdutosModel::setCopiando(bool copiando) {
    if (m_copiando == copiando) return;
    m_copiando = copiando;
    Q_EMIT copiaChanged();
}

// Emits even when the same product is picked again, since nothing is compared here.
void CadastroProdutosModel::setProdutoParaCopia(std::optional<ProdutoEntityStruct> produto) {
    m_produtoParaCopia = std::move(produto);
    Q_EMIT copiaChanged();
}

// Empty text means that nothing is picked; a picked product without a name gives the card's filler
// instead.
QString CadastroProdutosModel::escolhaNome() const {
    return m_produtoParaCopia ? produtoTextosCartao(*m_produtoParaCopia).nome : QString();
}

QString CadastroProdutosModel::escolhaGrupo() const {
    return m_produtoParaCopia ? produtoTextosCartao(*m_produtoParaCopia).grupo : QString();
}

QString CadastroProdutosModel::escolhaValor() const {
    return m_produtoParaCopia ? produtoTextosCartao(*m_produtoParaCopia).valor : QString();
}

QString CadastroProdutosModel::titulo() const {
    return m_copiando ? QStringLiteral("Selecione um produto") : QStringLiteral("Produtos");
}

void CadastroProdutosModel::setExpandido(bool expandido) {
    if (m_expandido == expandido) return;
    m_expandido = expandido;
    Q_EMIT expandidoChanged();
}

QVariantMap CadastroProdutosModel::animacao(const QString &name) const {
    return pageLoadAnimationMap(cadastroProdutosAnimations(), name);
}

void CadastroProdutosModel::start() { m_frame->start(); }

QCoro::Task<bool> CadastroProdutosModel::loadProdutos() {
    // Turns null if the model is destroyed during the wait. It has to be tested before any member
    // is read, because the coroutine can resume after the model is gone.
    QPointer<CadastroProdutosModel> self(this);
    QCoro::Task<bool> loading = load(QString());
    const bool loaded = co_await std::move(loading);
    // The connection is asked once per visit, after the first load that worked (or that a search overtook).
    if (!self || !loaded || m_internetVerificada) co_return loaded;
    // Set before the check runs, so a check that throws is not repeated by later loads.
    m_internetVerificada = true;
    try {
        // With no check supplied, or one that throws, m_online keeps the value it had, and the
        // signal below is still emitted.
        if (m_services.checkInternet) m_online = m_services.checkInternet();
    } catch (const std::exception &e) {
        LogService::w(QStringLiteral("(%1): sem o estado da conexão: %2").arg(kProdutosTag, errorText(e)));
    }
    Q_EMIT onlineChanged();
    co_return loaded;
}

// An ordinary function, not a coroutine: it builds the listing and returns the frame's task. The
// rows change only if the frame runs apply, which resets the model before produtosChanged so that
// listeners see the new rows.
QCoro::Task<bool> CadastroProdutosModel::load(QString search) {
    QCoro::Task<ReadList<ProdutoEntityStruct>> listing =
        produtosListAction(m_services.databases, std::move(search), QString(), std::nullopt, std::nullopt);
    const auto apply = [this](std::vector<ProdutoEntityStruct> produtos) {
        m_linhas->reset(std::move(produtos));
        Q_EMIT produtosChanged();
    };
    return m_frame->load(std::move(listing), apply);
}

// Drops the bool result to give the Task<> that detach and the debouncer are handed. It touches no
// member after the wait, so it needs no QPointer.
QCoro::Task<> CadastroProdutosModel::reload(QString search) {
    QCoro::Task<bool> loading = load(std::move(search));
    co_await std::move(loading);
}

// The delayed action reads the field when it runs instead of capturing texto, so it searches for
// whatever the field holds by then.
void CadastroProdutosModel::pesquisar(const QString &texto) {
    m_pesquisa->setText(texto);
    // The debouncer dies with the model, and its running action's page with it.
    m_debouncer.debounce(searchKey, std::chrono::milliseconds(0), [this] { return reload(m_pesquisa->text()); });
}

void CadastroProdutosModel::limpar() {
    // Cancelled first, because a search still pending would find the field emptied and list
    // everything a second time.
    m_debouncer.cancel(searchKey);
    m_pesquisa->setText(QString());
    detach(reload(QString()), kProdutosTag);
}

void CadastroProdutosModel::atualizar() { detach(reload(QString()), kProdutosTag); }

void CadastroProdutosModel::carrinho() { printIconButtonPressed(); }

// Answers from what loadProdutos() stored and does not ask for the connection again. No value
// gives false silently, true passes, and false shows the sheet before answering false.
QCoro::Task<bool> CadastroProdutosModel::onlinePelaCarga() {
    // Before the first load has answered the buttons do nothing; after it they follow what it found.
    if (!m_online) co_return false;
    if (*m_online) co_return true;
    QCoro::Task<> sheet = showSemConexao(m_services.notifier, QStringLiteral("Verifique a conexão com a internet"),
                                         kSheetHeight);
    co_await std::move(sheet);
    co_return false;
}

void CadastroProdutosModel::novo() { detach(novoAsync(), kProdutosTag); }

QCoro::Task<> CadastroProdutosModel::novoAsync() {
    using namespace std::chrono_literals;
    QPointer<CadastroProdutosModel> self(this);
    QCoro::Task<bool> checking = onlinePelaCarga();
    const bool online = co_await std::move(checking);
    // The offline sheet may outlast the page, so the model is tested again before the frame is
    // used.
    if (!self || !online) co_return;
    // Without fromEdition the form starts empty. An edit sends isEditing true with a product, and
    // a copy sends false with one.
    Router::QueryParameters query{{QStringLiteral("isEditing"), QStringLiteral("false")}};
    // onlinePelaCarga() has already dealt with the connection, so the frame is told not to check
    // it.
    const CadastroListFrame::OpenForm how{.checkInternet = false,
                                          .transition = TransitionInfo{true, TransitionType::RightToLeft, 300ms}};
    QCoro::Task<> opening = m_frame->openForm(QStringLiteral("CadastrarProduto"), query, how);
    co_await std::move(opening);
}

void CadastroProdutosModel::copiar() { detach(copiarAsync(), kProdutosTag); }

QCoro::Task<> CadastroProdutosModel::copiarAsync() {
    QPointer<CadastroProdutosModel> self(this);
    QCoro::Task<bool> checking = onlinePelaCarga();
    const bool online = co_await std::move(checking);
    if (!self || !online) co_return;
    // Only changes the mode; the form opens later, from continuarAsync().
    setCopiando(true);
}

void CadastroProdutosModel::abrirProduto(int row) { detach(abrirProdutoAsync(row), kProdutosTag); }

QCoro::Task<> CadastroProdutosModel::abrirProdutoAsync(int row) {
    // With three products, rows 0 to 2 pass, while -1 and 3 do nothing. The negative test comes
    // first because the cast to size_t would turn -1 into a huge number.
    if (row < 0 || size_t(row) >= produtos().size()) co_return;
    // Copied, so a later list reset cannot invalidate it.
    const ProdutoEntityStruct produto = produtos()[size_t(row)];
    // While copying, a tap only replaces the pick and stays on the list, so the operator can
    // change it before continuing.
    if (m_copiando) {
        setProdutoParaCopia(produto);
        co_return;
    }
    // Editing doesn't wait for the connection: the form checks it before it saves.
    Router::QueryParameters query{{QStringLiteral("isEditing"), QStringLiteral("true")}};
    if (const std::optional<QString> texto = serializeParam(produto)) query.insert(QStringLiteral("fromEdition"), *texto);
    const CadastroListFrame::OpenForm how{.checkInternet = false, .transition = std::nullopt};
    QCoro::Task<> opening = m_frame->openForm(QStringLiteral("CadastrarProduto"), query, how);
    co_await std::move(opening);
}

void CadastroProdutosModel::cancelarCopia() { setCopiando(false); }

void CadastroProdutosModel::continuar() { detach(continuarAsync(), kProdutosTag); }

QCoro::Task<> CadastroProdutosModel::continuarAsync() {
    // Continuing with no pick shows the error and leaves copy mode on, so a product can still be
    // chosen.
    if (!m_produtoParaCopia) {
        QCoro::Task<> sheet = m_services.notifier.notifyUntilClosed(
            QStringLiteral("Selecione um produto para cópia"), QStringLiteral("Erro ao copiar produto"),
            schema::TiposDeNotificacao::error, std::nullopt, kSheetHeight);
        co_await std::move(sheet);
        co_return;
    }
    // False together with fromEdition is what marks a copy: the form takes the product's texts
    // except its EAN, and saves a new product instead of updating the picked one.
    Router::QueryParameters query{{QStringLiteral("isEditing"), QStringLiteral("false")}};
    if (const std::optional<QString> texto = serializeParam(*m_produtoParaCopia)) {
        query.insert(QStringLiteral("fromEdition"), *texto);
    }
    const CadastroListFrame::OpenForm how{.checkInternet = false, .transition = std::nullopt};
    QCoro::Task<> opening = m_frame->openForm(QStringLiteral("CadastrarProduto"), query, how);
    co_await std::move(opening);
}

void CadastroProdutosModel::voltar() { m_frame->voltar(); }

} // namespace pdv
