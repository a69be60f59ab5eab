/*
 * Drives the product form for a new product, a copy or an edit. The text fields are filled on
 * construction; the unit, the group and the switches live in m_valores, which stays unset until
 * aplicarValoresIniciais or a first switch fills it. start() loads the offered groups, complement
 * groups and printers side by side, and the product's own links as well when one was handed over.
 * A save gives the form frame callbacks that prepare, validate, send and keep the answer, and
 * preparing has to come first because the others read m_valores. Edits end in redesenhar(), which
 * recomputes the header texts and tells the page.
 */
#include "pages/cadastros/cadastrar/produtos/cadastrar_produto_model.h"

#include "app_kit/app_router.h"
#include "app_kit/custom_functions.h"
#include "backend/api_requests/api_call_results.h"
#include "backend/api_requests/api_calls.h"
#include "components/cadastro_form_frame/cadastro_form_frame.h"
#include "components/cadastro_list_frame/cadastro_list_frame.h"
#include "core/pdv_application/actions/registry_list_actions.h"
#include "infrastructure/services/barcode/barcode_service.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "ui/overlays/notifier.h"

#include <functional>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>

namespace pdv {

namespace {

/// One text of each offered record, in the order offered: the drop-downs and pickers list ids and names apart.
template <class Record, class Text>
QStringList textsOf(const std::vector<Record> &records, Text text) {
    // std::invoke takes a pointer to a getter as well as one to a field, so one template serves
    // every record type here.
    QStringList out;
    for (const Record &r : records) out << std::invoke(text, r);
    return out;
}

const QString kProdutoFormTag = QStringLiteral("CADASTRO_PRODUTO");
constexpr qsizetype kCabecalhoMax = 25;
constexpr double kProdutoSheetHeight = 130;

// Digits as ASCII digits only: a phone's keyboard may offer others that \d would take.
const QRegularExpression kEanPattern(QStringLiteral("^[0-9]{8}$|^[0-9]{13}$|^[0-9]{14}$"));

// Holds the service for as long as its beep plays, whatever happens to the page.
QCoro::Task<> beep(std::shared_ptr<BarcodeService> barcode) {
    QCoro::Task<> playing = barcode->playBeep();
    co_await std::move(playing);
}

} // namespace

std::optional<QString> validateNomeProduto(const QString &nome) {
    if (nome.isEmpty()) return QStringLiteral("O produto deve conter um nome");
    // Counted in code points, not UTF-16 units: a single emoji can have size() 2 yet counts as 1
    // here and is refused. Blanks count, so two of them pass.
    if (nome.toUcs4().size() < 2) return QStringLiteral("Requires at least 2 characters.");
    return std::nullopt;
}

std::optional<QString> validatePrecoProduto(const QString &preco) {
    // Only emptiness is tested here; the number itself is read from the text later, in enviar().
    if (preco.isEmpty()) return QStringLiteral("É necessário definir um valor");
    return std::nullopt;
}

std::optional<QString> validateEanProduto(const QString &ean) {
    const QString trimmed = ean.trimmed();
    // The EAN is optional: a text of blanks passes, and enviar() trims the same way and then sends
    // none.
    if (trimmed.isEmpty()) return std::nullopt;
    // Length and digits are all that is tested, not the check digit: 12345678 passes, while
    // 123456789 fails for having 9 digits.
    if (kEanPattern.match(trimmed).hasMatch()) return std::nullopt;
    return QStringLiteral("Informe um EAN válido (8, 13 ou 14 dígitos).");
}

// A product given without isEditing is a copy: it brings its name, price and description, but its
// EAN is left empty.
ProdutoTextosIniciais produtoTextosIniciais(bool isEditing, const std::optional<ProdutoEntityStruct> &fromEdition) {
    if (!fromEdition) return {};
    return {fromEdition->nome, precoInicial(fromEdition->valor),
            isEditing ? fromEdition->codigoEan.value_or(QString()) : QString(), fromEdition->descricao.value_or(QString())};
}

// There are three starts. An edit takes the switches, the unit and the group from the product; a
// copy takes only the unit and the group and keeps the struct's default switches; a new product
// has the defaults throughout, apart from the unit.
ProdutoValoresIniciais produtoValoresIniciais(bool isEditing, const std::optional<ProdutoEntityStruct> &fromEdition) {
    ProdutoValoresIniciais valores;
    if (isEditing && fromEdition) {
        valores.ativo = fromEdition->ativo;
        valores.favorito = fromEdition->favorito;
        valores.incideTaxa = fromEdition->incideTaxa;
        valores.abreComplementos = fromEdition->abreComplementos;
        valores.desconto = fromEdition->permiteDesconto;
        valores.acrescimo = fromEdition->permiteAcrescimo;
    } else if (isEditing) {
        // An edit that came without its product starts inactive, with the other switches at their
        // defaults.
        valores.ativo = false;
    }
    // Kept outside the isEditing test so that a copy inherits the unit and the group too.
    if (fromEdition) {
        valores.unidade = fromEdition->unidadeMedida;
        valores.grupo = fromEdition->grupoProdutoId;
    }
    // A new product starts as a unit sale: the field shows "UN" and the save sends it. An edit keeps what
    // is stored, even nothing, so that the save asks rather than choosing for the operator.
    if (!isEditing && (!valores.unidade || valores.unidade->trimmed().isEmpty())) valores.unidade = QStringLiteral("UN");
    return valores;
}

const PageLoadAnimations &cadastrarProdutoAnimations() {
    using namespace std::chrono_literals;
    using E = PageLoadAnimation::Effect;
    // Built on the first call and kept for the program's life, so the reference returned stays
    // valid after the page is gone.
    static const PageLoadAnimations animations{
        {QStringLiteral("containerOnPageLoadAnimation1"), {E::fade, 0, 1, 0ms, 100ms, QEasingCurve::InQuad, false}},
        {QStringLiteral("containerOnPageLoadAnimation2"), {E::scale, 1, 2, 0ms, 900ms, QEasingCurve::InOutQuad, true}},
        {QStringLiteral("containerOnPageLoadAnimation3"), {E::move, -465, 0, 0ms, 900ms, QEasingCurve::InQuad, false}},
        {QStringLiteral("containerOnPageLoadAnimation4"), {E::fade, 0, 1, 900ms, 100ms, QEasingCurve::InQuad, false}},
        {QStringLiteral("containerOnPageLoadAnimation5"), {E::scale, 1, 2, 0ms, 900ms, QEasingCurve::InOutQuad, false}},
        {QStringLiteral("containerOnPageLoadAnimation6"), {E::move, -345, 0, 900ms, 900ms, QEasingCurve::InQuad, false}},
    };
    return animations;
}

const QString CadastrarProdutoModel::precoKey = QStringLiteral("_model.precoTextFieldTextController");

// An absent isEditing counts as false. A caller may pass its own barcode service; a null one is
// replaced by what makeBarcodeService() gives.
CadastrarProdutoModel::CadastrarProdutoModel(Router &router, ScreenServices services, CadastrarProdutoParams params,
                                             std::unique_ptr<BarcodeService> barcode, QObject *parent)
    : PageModel(parent), m_services(std::move(services)), m_params(std::move(params)),
      m_form(new CadastroFormFrame(router, m_services, m_params.usuarioPdv, m_params.usuarioPdvAcesso,
                                   {QStringLiteral("CadastroProdutos"), kProdutoFormTag, kProdutoSheetHeight}, this)),
      m_isEditing(m_params.isEditing.value_or(false)),
      m_barcode(barcode ? std::move(barcode) : makeBarcodeService()),
      m_nome(new TextFieldController(TextCapitalization::none, this)),
      m_preco(new TextFieldController(TextCapitalization::none, this)),
      m_codigoEan(new TextFieldController(TextCapitalization::none, this)),
      m_descricao(new TextFieldController(TextCapitalization::none, this)),
      m_unidade(new FormFieldController(this)), m_grupo(new FormFieldController(this)),
      m_gruposComplementosValue1(new FormListFieldController(this)),
      m_gruposComplementosValue2(new FormListFieldController(this)),
      m_impressorasValue1(new FormListFieldController(this)), m_impressorasValue2(new FormListFieldController(this)),
      m_debouncer(m_services.scheduler, kProdutoFormTag) {
    // The saving state belongs to the frame; its signal is passed on so that bindings on this
    // model's salvando follow it.
    connect(m_form, &CadastroFormFrame::salvandoChanged, this, &CadastrarProdutoModel::salvandoChanged);
    const ProdutoTextosIniciais textos = produtoTextosIniciais(m_isEditing, m_params.fromEdition);
    m_nome->setText(textos.nome);
    m_preco->setText(textos.preco);
    m_codigoEan->setText(textos.codigoEan);
    m_descricao->setText(textos.descricao);
    // The header texts are derived from the fields, so they are computed once the fields hold
    // their starting texts.
    redesenhar();
    // The drop-downs write their choice into the values the save reads.
    connect(m_unidade, &FormFieldController::valueChanged, this, [this] {
        // Until aplicarValoresIniciais or a first switch has filled m_valores there is nothing to
        // write into, and a change is dropped.
        if (!m_valores) return;
        const QVariant value = m_unidade->value();
        m_valores->unidade = value.isNull() ? std::nullopt : std::optional<QString>(value.toString());
        // Choosing a unit takes its message away at once, without waiting for the next save to
        // validate again.
        setUnidadeErro(QString());
        redesenhar();
    });
    connect(m_grupo, &FormFieldController::valueChanged, this, [this] {
        if (!m_valores) return;
        const QVariant value = m_grupo->value();
        // An empty choice has to become nullopt: the save tests the group with has_value() alone,
        // so an empty text would pass as a group.
        m_valores->grupo = value.isNull() ? std::nullopt : std::optional<QString>(value.toString());
        setGrupoErro(QString());
        redesenhar();
    });
    for (FormListFieldController *picker : {m_gruposComplementosValue1, m_gruposComplementosValue2, m_impressorasValue1,
                                            m_impressorasValue2}) {
        // Nothing is copied from the pickers here, since enviar() reads their lists straight from
        // the controllers; a change only needs a redraw.
        connect(picker, &FormFieldController::valueChanged, this, &CadastrarProdutoModel::redesenhar);
    }
}

CadastrarProdutoModel::~CadastrarProdutoModel() = default;

QString CadastrarProdutoModel::titulo() const {
    return m_isEditing ? QStringLiteral("Editar Produto") : QStringLiteral("Cadastrar Novo Produto");
}

QStringList CadastrarProdutoModel::unidadesOferecidas() {
    return {QStringLiteral("KG"), QStringLiteral("UN"), QStringLiteral("LT")};
}

// Ids and names are drawn from the same list in the same order, so position n of one belongs to
// position n of the other. The complement groups and printers below keep the same rule.
QStringList CadastrarProdutoModel::grupoIds() const { return textsOf(m_grupos, &GrupoProdutoEntityStruct::id); }

QStringList CadastrarProdutoModel::grupoNomes() const { return textsOf(m_grupos, &GrupoProdutoEntityStruct::nome); }

QStringList CadastrarProdutoModel::gruposComplementosIds() const { return textsOf(m_gruposComplementos, &GrupoComplementosEntityStruct::id); }

QStringList CadastrarProdutoModel::gruposComplementosNomes() const { return textsOf(m_gruposComplementos, &GrupoComplementosEntityStruct::nome); }

QStringList CadastrarProdutoModel::impressorasIds() const { return textsOf(m_impressoras, &ImpressoraEntityStruct::id); }

QStringList CadastrarProdutoModel::impressorasNomes() const { return textsOf(m_impressoras, &ImpressoraEntityStruct::nome); }

// Two controllers stand for one picker: the first when the product has links, the second while it
// has none. enviar() asks this same method, so what is sent comes from the picker the page is
// given. It returns null outside an edit, so test m_isEditing before using the result.
FormListFieldController *CadastrarProdutoModel::gruposComplementosPicker() const {
    if (!m_isEditing) return nullptr;
    return m_gruposComplementosDoProduto.empty() ? m_gruposComplementosValue2 : m_gruposComplementosValue1;
}

FormListFieldController *CadastrarProdutoModel::impressorasPicker() const {
    if (!m_isEditing) return nullptr;
    return m_impressorasDoProduto.empty() ? m_impressorasValue2 : m_impressorasValue1;
}

void CadastrarProdutoModel::iniciarPickers() {
    // This runs when the starting values are applied and again after each load of links or
    // choices, in whatever order those end. Called before m_valores is set it does nothing, and
    // the later call from aplicarValoresIniciais catches up.
    if (!m_isEditing || !m_valores) return;
    const auto ids = [](const auto &lista) {
        QStringList out;
        for (const auto &item : lista) out << item.id();
        return out;
    };
    // Each picker starts once, from the product's links as they stand when it is first shown: the second
    // one while they are still loading (or there are none), the first once they have arrived.
    if (m_gruposComplementosDoProduto.empty() && !m_gruposComplementos2Iniciado) {
        m_gruposComplementos2Iniciado = true;
        // The product's list is empty in this branch, so the picker starts with nothing chosen.
        m_gruposComplementosValue2->setInitialValue(ids(m_gruposComplementosDoProduto));
    } else if (!m_gruposComplementosDoProduto.empty() && !m_gruposComplementos1Iniciado) {
        m_gruposComplementos1Iniciado = true;
        m_gruposComplementosValue1->setInitialValue(ids(m_gruposComplementosDoProduto));
    }
    // The printers have flags of their own because their load may end before or after that of the
    // complement groups.
    if (m_impressorasDoProduto.empty() && !m_impressoras2Iniciado) {
        m_impressoras2Iniciado = true;
        m_impressorasValue2->setInitialValue(ids(m_impressorasDoProduto));
    } else if (!m_impressorasDoProduto.empty() && !m_impressoras1Iniciado) {
        m_impressoras1Iniciado = true;
        m_impressorasValue1->setInitialValue(ids(m_impressorasDoProduto));
    }
}

void CadastrarProdutoModel::aplicarValoresIniciais() {
    // A second call must not put the product's stored values over what the operator has chosen
    // since.
    if (m_valores) return;
    m_valores = produtoValoresIniciais(m_isEditing, m_params.fromEdition);
    // A value outside the drop-down's choices shows its hint and stays as it is.
    m_unidade->setInitialValue(m_valores->unidade ? QVariant(*m_valores->unidade) : QVariant());
    m_grupo->setInitialValue(m_valores->grupo ? QVariant(*m_valores->grupo) : QVariant());
    iniciarPickers();
    Q_EMIT valoresChanged();
    // The pickers could not start before m_valores was set, so lists that had already arrived may
    // take effect only now; the page is told to read them again.
    Q_EMIT gruposComplementosChanged();
    Q_EMIT impressorasChanged();
}

// One path for the six switches: the pointer to member picks the field, and the setters differ in
// nothing else.
void CadastrarProdutoModel::setFlag(bool ProdutoValoresIniciais::*flag, bool value) {
    // A switch can be turned before the starting values are applied; filling the whole struct
    // first keeps the product's values for the other fields.
    if (!m_valores) m_valores = produtoValoresIniciais(m_isEditing, m_params.fromEdition);
    // An unchanged value ends here, so a control that writes back what it has just read causes no
    // further signal.
    if ((*m_valores).*flag == value) return;
    (*m_valores).*flag = value;
    Q_EMIT valoresChanged();
    redesenhar();
}

void CadastrarProdutoModel::setAtivo(bool value) { setFlag(&ProdutoValoresIniciais::ativo, value); }
void CadastrarProdutoModel::setFavorito(bool value) { setFlag(&ProdutoValoresIniciais::favorito, value); }
void CadastrarProdutoModel::setIncideTaxa(bool value) { setFlag(&ProdutoValoresIniciais::incideTaxa, value); }
void CadastrarProdutoModel::setAbreComplementos(bool value) {
    setFlag(&ProdutoValoresIniciais::abreComplementos, value);
}
void CadastrarProdutoModel::setPermiteDesconto(bool value) { setFlag(&ProdutoValoresIniciais::desconto, value); }
void CadastrarProdutoModel::setPermiteAcrescimo(bool value) { setFlag(&ProdutoValoresIniciais::acrescimo, value); }

void CadastrarProdutoModel::redesenhar() {
    // Only the header is cut: a name of 30 letters shows its first 25 there, while the field keeps
    // all 30 and the save sends them.
    m_cabecalhoNome = m_nome->text().left(kCabecalhoMax);
    m_cabecalhoDescricao = m_descricao->text().left(kCabecalhoMax);
    m_cabecalhoPreco = QStringLiteral("R$ ") + registrationMoneyShown(m_preco->text());
    Q_EMIT redesenhado();
}

// An empty text stands for a rule that passed, and validarCampos relies on that. The group and the
// unit are not in the map: they have messages of their own, set by the save's validation.
QVariantMap CadastrarProdutoModel::validar() const {
    return {{QStringLiteral("nome"), validateNomeProduto(m_nome->text()).value_or(QString())},
            {QStringLiteral("preco"), validatePrecoProduto(m_preco->text()).value_or(QString())},
            {QStringLiteral("codigoEan"), validateEanProduto(m_codigoEan->text()).value_or(QString())}};
}

bool CadastrarProdutoModel::validarCampos() {
    // The whole map is published before the loop looks for a failure, so every wrong field shows
    // its message at once, not just the first.
    m_erros = validar();
    Q_EMIT errosChanged();
    for (auto it = m_erros.cbegin(); it != m_erros.cend(); ++it) {
        if (!it.value().toString().isEmpty()) return false;
    }
    return true;
}

void CadastrarProdutoModel::setUnidadeErro(const QString &erro) {
    // errosChanged covers all the form's messages, so it is sent only when this one really
    // differs; the group's setter does the same.
    if (m_unidadeErro == erro) return;
    m_unidadeErro = erro;
    Q_EMIT errosChanged();
}

void CadastrarProdutoModel::setGrupoErro(const QString &erro) {
    if (m_grupoErro == erro) return;
    m_grupoErro = erro;
    Q_EMIT errosChanged();
}

void CadastrarProdutoModel::precoEditado(const QString &texto) {
    // The text is stored as typed right away, so precoConcluido finds the latest keystroke even
    // when the rewrite has not run yet.
    m_preco->setText(texto);
    // The field is rewritten after the keystroke that changed it, never inside it.
    m_debouncer.debounce(precoKey, std::chrono::milliseconds(0), [this] { return formatarPreco(); });
}

void CadastrarProdutoModel::precoConcluido() {
    // Read from the text as typed: the rewrite still waiting would only drop the thousands points again.
    m_debouncer.cancel(precoKey);
    m_preco->setText(registrationMoneyShown(m_preco->text()));
    redesenhar();
}

QCoro::Task<> CadastrarProdutoModel::formatarPreco() {
    m_preco->setText(registrationMoneyText(m_preco->text()));
    redesenhar();
    // Nothing is awaited in this method; the co_return makes it a coroutine, as its task return
    // type requires.
    co_return;
}

void CadastrarProdutoModel::eanLido(const QString &scanned) {
    // A scan that is refused changes nothing: no beep, the field keeps its text, and an open
    // camera stays open for another try.
    const std::optional<QString> ean = BarcodeService::validateEan(scanned, kProdutoEanLengths);
    if (!ean) return;
    // The beep is not waited for: the field fills at once, and a silent speaker loses nothing.
    detach(beep(m_barcode), kProdutoFormTag);
    m_codigoEan->setText(*ean);
    Q_EMIT eanPreenchido();
    // An accepted code closes the camera; when it was already closed there is no change to signal.
    if (m_cameraAberta) {
        m_cameraAberta = false;
        Q_EMIT cameraAbertaChanged();
    }
    redesenhar();
}

void CadastrarProdutoModel::alternarCamera() {
    m_cameraAberta = !m_cameraAberta;
    Q_EMIT cameraAbertaChanged();
    redesenhar();
}

QVariantMap CadastrarProdutoModel::animacao(const QString &name) const {
    return pageLoadAnimationMap(cadastrarProdutoAnimations(), name);
}

// The id is empty when no product was handed over, which salvarAsync reports as a missing id for
// an edit. For a copy it is the id of the product copied from: it serves to load that product's
// links and is not sent with the create.
QString CadastrarProdutoModel::produtoId() const {
    return m_params.fromEdition ? m_params.fromEdition->id : QString();
}

void CadastrarProdutoModel::start() {
    // Later calls do nothing, so the lists load once per model and a repeated call cannot replace
    // them.
    if (m_started) return;
    m_started = true;
    detach(carregar(), kProdutoFormTag);
}

QCoro::Task<> CadastrarProdutoModel::carregar() {
    // Every load is under way before any is awaited; each fills its own list as it ends.
    QCoro::Task<> complementos = carregarGruposComplementos(false);
    QCoro::Task<> grupos = carregarGrupos();
    std::optional<QCoro::Task<>> complementosDoProduto;
    std::optional<QCoro::Task<>> impressorasDoProduto;
    // Without a product there is no id to ask with, so these two tasks stay unset and are skipped
    // below.
    if (m_params.fromEdition) {
        complementosDoProduto.emplace(carregarGruposComplementos(true));
        impressorasDoProduto.emplace(carregarImpressoras(true));
    }
    QCoro::Task<> impressoras = carregarImpressoras(false);
    // The order of the awaits does not decide which list fills first; it only keeps this task
    // unfinished until every load has ended.
    co_await std::move(complementos);
    co_await std::move(grupos);
    if (complementosDoProduto) co_await std::move(*complementosDoProduto);
    if (impressorasDoProduto) co_await std::move(*impressorasDoProduto);
    co_await std::move(impressoras);
}

// A load that fails leaves its list empty: the list actions have logged why, and the form stays usable.

QCoro::Task<> CadastrarProdutoModel::carregarGrupos() {
    // The page can close while the list is being read. The QPointer turns null when the model is
    // destroyed, and it is tested after the await, before any member is touched; the other two
    // loads do the same.
    QPointer<CadastrarProdutoModel> self(this);
    std::vector<GrupoProdutoEntityStruct> grupos;
    try {
        QCoro::Task<ReadList<GrupoProdutoEntityStruct>> listing =
            grupoProdutosListAction(m_services.databases, QString(), false);
        grupos = co_await std::move(listing);
    } catch (const std::exception &) {
        co_return;
    }
    if (!self) co_return;
    m_grupos = std::move(grupos);
    Q_EMIT gruposChanged();
    redesenhar();
}

// One loader fills two lists: with doProduto it asks with the product's id and fills the product's
// links, otherwise it passes an empty id and fills the groups on offer.
QCoro::Task<> CadastrarProdutoModel::carregarGruposComplementos(bool doProduto) {
    QPointer<CadastrarProdutoModel> self(this);
    std::vector<GrupoComplementosEntityStruct> grupos;
    try {
        QCoro::Task<ReadList<GrupoComplementosEntityStruct>> listing = grupoComplementosListAction(
            m_services.databases, QString(), true, doProduto ? produtoId() : QString());
        grupos = co_await std::move(listing);
    } catch (const std::exception &) {
        co_return;
    }
    if (!self) co_return;
    (doProduto ? m_gruposComplementosDoProduto : m_gruposComplementos) = std::move(grupos);
    // Runs after the list is stored, because it chooses the picker by whether the product's list
    // is empty, and before the signal, so that the page finds that picker already started.
    iniciarPickers();
    Q_EMIT gruposComplementosChanged();
    redesenhar();
}

// Works as the complement groups' loader does, except that asking without a product is nullopt
// here, not an empty text.
QCoro::Task<> CadastrarProdutoModel::carregarImpressoras(bool doProduto) {
    QPointer<CadastrarProdutoModel> self(this);
    std::vector<ImpressoraEntityStruct> impressoras;
    // The failure leaves the catch as an exception_ptr, the form errorText is given below;
    // catching everything also covers what does not derive from std::exception.
    std::exception_ptr falhou;
    try {
        QCoro::Task<ReadList<ImpressoraEntityStruct>> listing =
            impressorasListAction(m_services.databases, doProduto ? std::optional<QString>(produtoId()) : std::nullopt);
        impressoras = co_await std::move(listing);
    } catch (...) {
        falhou = std::current_exception();
    }
    // Handled before self is tested: the log line uses nothing of this object, so a failure is
    // still recorded when the page has closed meanwhile.
    if (falhou) {
        // This action passes its failures on unlogged.
        LogService::w(QStringLiteral("(%1): impressoras não carregadas: %2").arg(kProdutoFormTag, errorText(falhou)));
        co_return;
    }
    if (!self) co_return;
    (doProduto ? m_impressorasDoProduto : m_impressoras) = std::move(impressoras);
    iniciarPickers();
    Q_EMIT impressorasChanged();
    redesenhar();
}

void CadastrarProdutoModel::voltar() { m_form->voltar(); }

bool CadastrarProdutoModel::salvando() const { return m_form->salvando(); }

std::optional<bool> CadastrarProdutoModel::onlineAoSalvar() const { return m_form->onlineAoSalvar(); }

void CadastrarProdutoModel::salvar() { detach(salvarAsync(), kProdutoFormTag); }

QCoro::Task<> CadastrarProdutoModel::salvarAsync() {
    CadastroFormFrame::Save save;
    save.conexaoTitulo = QStringLiteral("Erro de conexão ");
    save.conexaoMensagem = QStringLiteral("Verifique a conexão com a internet");
    save.erroTitulo = m_isEditing ? QStringLiteral("Erro ao atualizar produto") : QStringLiteral("Erro ao criar produto");
    // Only an update needs an id; a create without one is the normal case and must not be stopped.
    save.semId = m_isEditing && produtoId().isEmpty();
    save.semIdMensagem = QStringLiteral("Produto sem identificador.");
    save.logTexto = save.erroTitulo;
    // This step has to end before the two callbacks that validate and send, since both dereference
    // m_valores and it is what fills them when nothing has yet.
    save.preparar = [this] { return prepararSalvar(); };
    save.validar = [this] {
        // Kept in a variable instead of being joined with && to the other tests: otherwise a
        // missing name would end the validation early and hide the messages for the group and the
        // unit.
        const bool camposValidos = validarCampos();
        if (!m_valores->grupo) setGrupoErro(QStringLiteral("Escolha o grupo do Produto"));
        // A unit made only of blanks counts as none, the same reading produtoValoresIniciais has
        // when it gives a new product its "UN".
        const bool temUnidade = m_valores->unidade && !m_valores->unidade->trimmed().isEmpty();
        if (!temUnidade) setUnidadeErro(QStringLiteral("Escolha a unidade de medida do Produto"));
        return camposValidos && m_valores->grupo.has_value() && temUnidade;
    };
    save.enviar = [this] { return enviar(); };
    // The answer is kept apart for updates and creates, chosen by the same flag that picks the
    // call in enviar().
    save.respondido = [this](const ApiCallResponse &response) {
        (m_isEditing ? m_respostaAtualizacao : m_respostaCriacao) = response;
    };
    return m_form->salvar(std::move(save));
}

QCoro::Task<> CadastrarProdutoModel::prepararSalvar() {
    QPointer<CadastrarProdutoModel> self(this);
    // A price typed just before the press is saved as it shows once rewritten.
    QCoro::Task<> flushing = m_debouncer.flush(precoKey);
    co_await std::move(flushing);
    // The model may be gone once the flush ends, hence the test of self first. Values that already
    // exist are left alone, as they hold the operator's choices.
    if (self && !m_valores) aplicarValoresIniciais();
}

QCoro::Task<ApiCallResponse> CadastrarProdutoModel::enviar() {
    // Without a token source the call goes out with an empty token.
    const QString token = m_services.authToken ? m_services.authToken() : QString();
    const ProdutosGroup &calls = m_services.produtos();
    const QString ean = m_codigoEan->text().trimmed();
    // A blank field is sent as no EAN at all, not as an empty text; " 12345678 " goes out as
    // 12345678.
    const std::optional<QString> codigoEan = ean.isEmpty() ? std::nullopt : std::optional<QString>(ean);
    const std::optional<double> valor = registrationMoneyValue(m_preco->text());
    // Relies on the save's earlier steps: preparing has filled m_valores, and validation has found
    // a group and a unit, so the empty fallbacks for those two below are not used on a validated
    // save.
    const ProdutoValoresIniciais &v = *m_valores;
    ProdutoBody produto{.nome = m_nome->text(),
                        .ativo = v.ativo,
                        .descricao = m_descricao->text(),
                        .codigoEan = codigoEan,
                        .imageUrl = QString(),
                        .valor = valor,
                        .grupoId = v.grupo.value_or(QString()),
                        .unidadeDeMedida = v.unidade.value_or(QString()),
                        .favorito = v.favorito,
                        .abreComplementos = v.abreComplementos,
                        .incideTaxa = v.incideTaxa,
                        .permiteAcrescimo = v.acrescimo,
                        .permiteDesconto = v.desconto,
                        .ativoLocal = true};
    // The picker getters return null outside an edit, so they may be dereferenced only inside this
    // branch.
    if (m_isEditing) {
        // "ativoDelivery" is left out: a fixed value here would switch delivery off at every edit.
        produto.impressorasIdsList = impressorasPicker()->list();
        produto.gruposComplementosIdsList = gruposComplementosPicker()->list();
        // Both lists have to be set before this point, because the product is moved into the
        // arguments here.
        PatchProdutoCall::Args args{.id = produtoId(),
                                    .produto = std::move(produto),
                                    .authToken = token,
                                    .baseurl = m_services.backOfficeUrl};
        return calls.patchProdutoCall.call(std::move(args));
    }
    // A new product or a copy goes without complement groups or printers: the form offers neither.
    PostProdutoCall::Args args{.produto = std::move(produto), .authToken = token, .baseurl = m_services.backOfficeUrl};
    return calls.postProdutoCall.call(std::move(args));
}

} // namespace pdv
