#include "pages/cadastros/cadastrar/produtos/cadastrar_produto_model.h"

#include "core/pdv_application/actions/registry_list_actions.h"
#include "infrastructure/services/barcode/barcode_service.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

#include <QLocale>
#include <QPointer>
#include <QRegularExpression>

namespace pdv {

namespace {

const QString kProdutoFormTag = QStringLiteral("CADASTRO_PRODUTO");

// Digits as ASCII digits only: a phone's keyboard may offer others that \d would take.
const QRegularExpression kEanPattern(QStringLiteral("^[0-9]{8}$|^[0-9]{13}$|^[0-9]{14}$"));

} // namespace

std::optional<QString> validateNomeProduto(const QString &nome) {
    if (nome.isEmpty()) return QStringLiteral("O produto deve conter um nome");
    if (nome.toUcs4().size() < 2) return QStringLiteral("Requires at least 2 characters.");
    return std::nullopt;
}

std::optional<QString> validatePrecoProduto(const QString &preco) {
    if (preco.isEmpty()) return QStringLiteral("É necessário definir um valor");
    return std::nullopt;
}

std::optional<QString> validateEanProduto(const QString &ean) {
    const QString trimmed = ean.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    if (kEanPattern.match(trimmed).hasMatch()) return std::nullopt;
    return QStringLiteral("Informe um EAN válido (8, 13 ou 14 dígitos).");
}

QString precoInicial(std::optional<double> valor) {
    if (!valor) return QStringLiteral("0.0");
    QString texto = QString::number(*valor, 'f', QLocale::FloatingPointShortest);
    if (!texto.contains(QLatin1Char('.')) && !texto.contains(QLatin1String("nan")) &&
        !texto.contains(QLatin1String("inf"))) {
        texto += QStringLiteral(".0");
    }
    return texto;
}

ProdutoTextosIniciais produtoTextosIniciais(bool isEditing, const std::optional<ProdutoEntityStruct> &fromEdition) {
    if (!fromEdition) return {};
    const std::optional<double> valor = fromEdition->hasValor() ? std::optional<double>(fromEdition->valor()) : std::nullopt;
    return {fromEdition->nome(), precoInicial(valor), isEditing ? fromEdition->codigoEan() : QString(),
            fromEdition->descricao()};
}

ProdutoValoresIniciais produtoValoresIniciais(bool isEditing, const std::optional<ProdutoEntityStruct> &fromEdition) {
    ProdutoValoresIniciais valores;
    if (isEditing && fromEdition) {
        valores.ativo = fromEdition->ativo();
        valores.favorito = fromEdition->favorito();
        valores.incideTaxa = fromEdition->incideTaxa();
        valores.abreComplementos = fromEdition->abreComplementos();
        valores.desconto = fromEdition->permiteDesconto();
        valores.acrescimo = fromEdition->permiteAcrescimo();
    } else if (isEditing) {
        valores.ativo = false;
    }
    if (fromEdition) {
        if (fromEdition->hasUnidadeMedida()) valores.unidade = fromEdition->unidadeMedida();
        if (fromEdition->hasGrupoProdutoId()) valores.grupo = fromEdition->grupoProdutoId();
    }
    return valores;
}

const PageLoadAnimations &cadastrarProdutoAnimations() {
    using namespace std::chrono_literals;
    using E = PageLoadAnimation::Effect;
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

CadastrarProdutoModel::CadastrarProdutoModel(Router &, ScreenServices services, CadastrarProdutoParams params,
                                             std::unique_ptr<BarcodeService> barcode, QObject *parent)
    : PageModel(parent), m_services(std::move(services)), m_params(std::move(params)),
      m_isEditing(m_params.isEditing.value_or(false)),
      m_barcode(barcode ? std::move(barcode) : makeBarcodeService()),
      m_nome(new TextFieldController(TextCapitalization::none, this)),
      m_preco(new TextFieldController(TextCapitalization::none, this)),
      m_codigoEan(new TextFieldController(TextCapitalization::none, this)),
      m_descricao(new TextFieldController(TextCapitalization::none, this)) {
    const ProdutoTextosIniciais textos = produtoTextosIniciais(m_isEditing, m_params.fromEdition);
    m_nome->setText(textos.nome);
    m_preco->setText(textos.preco);
    m_codigoEan->setText(textos.codigoEan);
    m_descricao->setText(textos.descricao);
}

CadastrarProdutoModel::~CadastrarProdutoModel() = default;

QStringList CadastrarProdutoModel::unidadesOferecidas() {
    return {QStringLiteral("KG"), QStringLiteral("UN"), QStringLiteral("LT")};
}

void CadastrarProdutoModel::aplicarValoresIniciais() {
    if (m_valores) return;
    m_valores = produtoValoresIniciais(m_isEditing, m_params.fromEdition);
    Q_EMIT valoresChanged();
}

QVariantMap CadastrarProdutoModel::validar() const {
    return {{QStringLiteral("nome"), validateNomeProduto(m_nome->text()).value_or(QString())},
            {QStringLiteral("preco"), validatePrecoProduto(m_preco->text()).value_or(QString())},
            {QStringLiteral("codigoEan"), validateEanProduto(m_codigoEan->text()).value_or(QString())}};
}

void CadastrarProdutoModel::eanLido(const QString &scanned) { detach(eanLidoAsync(scanned), kProdutoFormTag); }

QCoro::Task<> CadastrarProdutoModel::eanLidoAsync(QString scanned) {
    const std::optional<QString> ean = BarcodeService::validateEan(scanned, kProdutoEanLengths);
    if (!ean) co_return;
    QPointer<CadastrarProdutoModel> self(this);
    std::exception_ptr falhou;
    try {
        QCoro::Task<> beep = m_barcode->playBeep();
        co_await std::move(beep);
    } catch (...) {
        falhou = std::current_exception();
    }
    // A silent speaker doesn't lose the code that was read.
    if (falhou) LogService::w(QStringLiteral("(%1): sem o bipe: %2").arg(kProdutoFormTag, errorText(falhou)));
    if (!self) co_return;
    m_codigoEan->setText(*ean);
    if (m_cameraAberta) alternarCamera();
}

void CadastrarProdutoModel::alternarCamera() {
    m_cameraAberta = !m_cameraAberta;
    Q_EMIT cameraAbertaChanged();
}

QVariantMap CadastrarProdutoModel::animacao(const QString &name) const {
    return pageLoadAnimationMap(cadastrarProdutoAnimations(), name);
}

QString CadastrarProdutoModel::produtoId() const {
    return m_params.fromEdition ? m_params.fromEdition->id() : QString();
}

void CadastrarProdutoModel::start() {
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
    if (m_params.fromEdition) {
        complementosDoProduto.emplace(carregarGruposComplementos(true));
        impressorasDoProduto.emplace(carregarImpressoras(true));
    }
    QCoro::Task<> impressoras = carregarImpressoras(false);
    co_await std::move(complementos);
    co_await std::move(grupos);
    if (complementosDoProduto) co_await std::move(*complementosDoProduto);
    if (impressorasDoProduto) co_await std::move(*impressorasDoProduto);
    co_await std::move(impressoras);
}

// A load that fails leaves its list empty: the list actions have logged why, and the form stays usable.

QCoro::Task<> CadastrarProdutoModel::carregarGrupos() {
    QPointer<CadastrarProdutoModel> self(this);
    std::vector<GrupoProdutoEntityStruct> grupos;
    try {
        QCoro::Task<std::vector<GrupoProdutoEntityStruct>> listing =
            grupoProdutosListAction(m_services.databases, QString(), false);
        grupos = co_await std::move(listing);
    } catch (const std::exception &) {
        co_return;
    }
    if (!self) co_return;
    m_grupos = std::move(grupos);
    Q_EMIT gruposChanged();
}

QCoro::Task<> CadastrarProdutoModel::carregarGruposComplementos(bool doProduto) {
    QPointer<CadastrarProdutoModel> self(this);
    std::vector<GrupoComplementosEntityStruct> grupos;
    try {
        QCoro::Task<std::vector<GrupoComplementosEntityStruct>> listing = grupoComplementosListAction(
            m_services.databases, QString(), true, doProduto ? produtoId() : QString());
        grupos = co_await std::move(listing);
    } catch (const std::exception &) {
        co_return;
    }
    if (!self) co_return;
    (doProduto ? m_gruposComplementosDoProduto : m_gruposComplementos) = std::move(grupos);
    Q_EMIT gruposComplementosChanged();
}

QCoro::Task<> CadastrarProdutoModel::carregarImpressoras(bool doProduto) {
    QPointer<CadastrarProdutoModel> self(this);
    std::vector<ImpressoraEntityStruct> impressoras;
    std::exception_ptr falhou;
    try {
        QCoro::Task<std::vector<ImpressoraEntityStruct>> listing =
            impressorasListAction(m_services.databases, doProduto ? std::optional<QString>(produtoId()) : std::nullopt);
        impressoras = co_await std::move(listing);
    } catch (...) {
        falhou = std::current_exception();
    }
    if (falhou) {
        // This action passes its failures on unlogged.
        LogService::w(QStringLiteral("(%1): impressoras não carregadas: %2").arg(kProdutoFormTag, errorText(falhou)));
        co_return;
    }
    if (!self) co_return;
    (doProduto ? m_impressorasDoProduto : m_impressoras) = std::move(impressoras);
    Q_EMIT impressorasChanged();
}

} // namespace pdv
