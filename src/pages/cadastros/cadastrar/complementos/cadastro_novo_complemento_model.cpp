/*
 * Backs a form that creates or edits one complement and sends it to the back office. Three text
 * controllers hold the name, amount and description, and the impact string drives the badge and
 * the switch for changing the price. Saving is handed to the shared form frame: salvarAsync fills
 * a Save with texts and callbacks, and the frame's task does the rest. The amount is rewritten by
 * a delayed task under valorKey, which leaving the field cancels and a save flushes. An edited
 * complement's stored impact arrives only with start; the constructor prefills the other fields.
 */
#include "pages/cadastros/cadastrar/complementos/cadastro_novo_complemento_model.h"

#include "app_kit/custom_functions.h"
#include "backend/api_requests/api_call_results.h"
#include "backend/api_requests/api_calls.h"
#include "components/cadastro_form_frame/cadastro_form_frame.h"
#include "components/cadastro_list_frame/cadastro_list_frame.h"
#include "shared/async/detach.h"
#include "shared/log/log_service.h"

#include <QPointer>

namespace pdv {

namespace {

const QString kComplementoFormTag = QStringLiteral("CADASTRO_COMPLEMENTO");
// These strings are both compared and sent. The header repeats "aumenta" and "nenhum" as literals
// in its getters and in the initial impact, so a changed spelling must be changed there too.
const QString kImpactoNenhum = QStringLiteral("nenhum");
const QString kImpactoAumenta = QStringLiteral("aumenta");
const QString kImpactoDiminui = QStringLiteral("diminui");
constexpr double kComplementoSheetHeight = 180;

} // namespace

std::optional<QString> validateNomeComplemento(const QString &nome) {
    if (nome.isEmpty()) return QStringLiteral("O complemento deve ter um nome");
    // Counts code points, not UTF-16 units: a single emoji outside the basic plane has size() 2
    // but counts as 1 here, so it is refused.
    if (nome.toUcs4().size() < 2) return QStringLiteral("O nome deve ter no minimo 2 caracteres");
    return std::nullopt;
}

ImpactoVisual impactoVisual(const QString &tipoImpactoPreco) {
    // Grey and "equal" are the fallback, so "nenhum", an empty impact and an unknown one all look
    // the same.
    QColor cor(0x57, 0x63, 0x6C);
    QString sinal = QStringLiteral("equal");
    if (tipoImpactoPreco == kImpactoDiminui) {
        cor = QColor(0xC3, 0x48, 0x48);
        sinal = QStringLiteral("minus");
    } else if (tipoImpactoPreco == kImpactoAumenta) {
        cor = QColor(0x14, 0xAE, 0x5C);
        sinal = QStringLiteral("plus");
    }
    return {sinal, cor, applyWhiteMask(cor)};
}

const QString CadastroNovoComplementoModel::valorKey = QStringLiteral("_model.valorTextFieldTextController");

// The frame and the debouncer read the members m_services and m_params, because the parameters
// have already been moved from. This relies on the header declaring those two members before
// m_form and m_debouncer, as members are initialised in declaration order.
CadastroNovoComplementoModel::CadastroNovoComplementoModel(Router &router, ScreenServices services,
                                                           CadastroNovoComplementoParams params, QObject *parent)
    : PageModel(parent), m_services(std::move(services)), m_params(std::move(params)),
      m_form(new CadastroFormFrame(router, m_services, m_params.usuarioPdv, m_params.usuarioPdvAcesso,
                                   {QStringLiteral("CadastroComplementos"), kComplementoFormTag,
                                    kComplementoSheetHeight},
                                   this)),
      m_nome(new TextFieldController(TextCapitalization::none, this)),
      m_valor(new TextFieldController(TextCapitalization::none, this)),
      m_descricao(new TextFieldController(TextCapitalization::none, this)),
      m_debouncer(m_services.scheduler, kComplementoFormTag) {
    if (const std::optional<ComplementoEntityStruct> &c = m_params.fromEditing) {
        m_nome->setStoredText(c->nome());
        // A missing value is passed on as nullopt instead of 0, which leaves precoInicial able to
        // tell "no value" from a stored zero.
        m_valor->setStoredText(precoInicial(c->hasValor() ? std::optional<double>(c->valor()) : std::nullopt));
        m_descricao->setStoredText(c->descricao());
        m_status = c->ativo();
        m_modificaValor = c->tipoImpactoPreco() != kImpactoNenhum;
    }
    connect(m_form, &CadastroFormFrame::salvandoChanged, this, &CadastroNovoComplementoModel::salvandoChanged);
    // One signal serves all three header texts, so an edit in any field makes QML read the three
    // again.
    for (TextFieldController *field : {m_nome, m_valor, m_descricao}) {
        connect(field, &TextFieldController::textChanged, this, &CadastroNovoComplementoModel::cabecalhoChanged);
    }
}

CadastroNovoComplementoModel::~CadastroNovoComplementoModel() = default;

QString CadastroNovoComplementoModel::titulo() const {
    return isEditing() ? QStringLiteral("Editar Complemento") : QStringLiteral("Cadastrar Novo Complemento");
}

bool CadastroNovoComplementoModel::salvando() const { return m_form->salvando(); }

std::optional<bool> CadastroNovoComplementoModel::onlineAoSalvar() const { return m_form->onlineAoSalvar(); }

QString CadastroNovoComplementoModel::nomeCabecalho() const { return cutWithEllipsis(m_nome->text(), 25); }

QString CadastroNovoComplementoModel::descricaoCabecalho() const { return cutWithEllipsis(m_descricao->text(), 18); }

// Formats on each read without touching the field: with "4,5" typed, the header already shows
// "4,50" while the field keeps what the operator wrote.
QString CadastroNovoComplementoModel::valorCabecalho() const {
    // An amount is never cut: "1.234,…" would read as another one.
    const QString valor = registrationMoneyShown(m_valor->text());
    return valor.isEmpty() ? QStringLiteral("0,00") : valor;
}

// Empty for a new complement and also for an edit that came without its record; salvarAsync turns
// the second case into semId.
QString CadastroNovoComplementoModel::complementoId() const {
    return m_params.fromEditing ? m_params.fromEditing->id() : QString();
}

void CadastroNovoComplementoModel::setStatusValue(bool value) {
    if (m_status == value) return;
    m_status = value;
    Q_EMIT statusValueChanged();
}

void CadastroNovoComplementoModel::setTipoImpactoPreco(const QString &tipo) {
    if (m_tipoImpactoPreco == tipo) return;
    m_tipoImpactoPreco = tipo;
    Q_EMIT impactoChanged();
}

void CadastroNovoComplementoModel::setModificaValor(bool value) {
    const QString tipo = value ? kImpactoAumenta : kImpactoNenhum;
    // Both values are compared because alternarImpacto changes the impact without the switch. With
    // the switch on and "diminui" chosen, setting true again gets past this line and returns the
    // impact to "aumenta".
    if (m_modificaValor == value && m_tipoImpactoPreco == tipo) return;
    m_modificaValor = value;
    m_tipoImpactoPreco = tipo;
    // Emitted once, after both members are set, so a reader woken by it finds the switch and the
    // impact in agreement.
    Q_EMIT impactoChanged();
}

void CadastroNovoComplementoModel::alternarImpacto() {
    setTipoImpactoPreco(m_tipoImpactoPreco == kImpactoAumenta ? kImpactoDiminui : kImpactoAumenta);
}

void CadastroNovoComplementoModel::start() {
    // A second start would put the stored impact back over the one the operator has chosen since.
    if (m_started) return;
    m_started = true;
    // An edited complement stored without an impact keeps none (the badge shows "="), and saves "nenhum".
    setTipoImpactoPreco(isEditing() ? (m_params.fromEditing ? m_params.fromEditing->tipoImpactoPreco() : QString())
                                    : kImpactoNenhum);
}

void CadastroNovoComplementoModel::valorEditado(const QString &texto) {
    // Stored before the rewrite is scheduled: formatarValor takes no argument and reads the
    // controller when it runs.
    m_valor->setText(texto);
    // The field is rewritten after the keystroke that changed it, never inside it.
    m_debouncer.debounce(valorKey, std::chrono::milliseconds(0), [this] { return formatarValor(); });
}

void CadastroNovoComplementoModel::valorConcluido() {
    // Read from the text as typed: the rewrite still waiting would only drop the thousands points again.
    m_debouncer.cancel(valorKey);
    // The same formatting as valorCabecalho, so the field and the header show the same amount once
    // the field is left.
    m_valor->setText(registrationMoneyShown(m_valor->text()));
}

// Never suspends; it is a coroutine only because the debouncer is given a task to run.
QCoro::Task<> CadastroNovoComplementoModel::formatarValor() {
    m_valor->setText(registrationMoneyText(m_valor->text()));
    co_return;
}

// An empty m_nomeErro means the name passes, so a valid name also clears the message of an earlier
// failed attempt.
bool CadastroNovoComplementoModel::validar() {
    const QString erro = validateNomeComplemento(m_nome->text()).value_or(QString());
    if (m_nomeErro != erro) {
        m_nomeErro = erro;
        Q_EMIT nomeErroChanged();
    }
    return erro.isEmpty();
}

void CadastroNovoComplementoModel::voltar() { m_form->voltar(); }

void CadastroNovoComplementoModel::salvar() { detach(salvarAsync(), kComplementoFormTag); }

// Not a coroutine itself: it fills the Save and returns the frame's task. The callbacks capture a
// bare this, so they may run only while the model lives.
QCoro::Task<> CadastroNovoComplementoModel::salvarAsync() {
    CadastroFormFrame::Save save;
    save.conexaoTitulo = QStringLiteral("Erro de conexão");
    save.conexaoMensagem = QStringLiteral("Verifique a conexão do dispositivo.");
    save.erroTitulo =
        isEditing() ? QStringLiteral("Erro ao atualizar complemento") : QStringLiteral("Erro ao criar complemento");
    save.semId = isEditing() && complementoId().isEmpty();
    save.semIdMensagem = QStringLiteral("Complemento sem identificador.");
    save.logTexto = save.erroTitulo;
    // The create's own fallback text, as the back office's operators know it.
    if (!isEditing()) save.mensagemPadrao = QStringLiteral("Erro ao criar produto");
    // A value typed just before the press is saved as it shows once rewritten.
    save.preparar = [this] { return m_debouncer.flush(valorKey); };
    save.validar = [this] { return validar(); };
    save.enviar = [this] { return enviar(); };
    return m_form->salvar(std::move(save));
}

// Reads the fields at the moment of the call, so it has to come after preparar has rewritten the
// amount and validar has passed the name. An amount that can't be read goes as 0.
QCoro::Task<ApiCallResponse> CadastroNovoComplementoModel::enviar() {
    const ComplementoProdutoGroup &calls = m_services.complementos();
    // Sent whatever "Modifica valor" shows: a value typed and then switched off still goes, with "nenhum".
    const double valor = registrationMoneyValue(m_valor->text()).value_or(0.0);
    const QString tipo = m_tipoImpactoPreco.isEmpty() ? kImpactoNenhum : m_tipoImpactoPreco;
    if (isEditing()) {
        // Designated initializers must follow the order in which Args declares its fields, so a
        // new field can't be put just anywhere in this list.
        UpdateComplementoCall::Args args{.id = complementoId(),
                                         .nome = m_nome->text(),
                                         .descricao = m_descricao->text(),
                                         .tipoImpacatoPreco = tipo,
                                         .valor = valor,
                                         .ativo = m_status,
                                         .authToken = m_form->authToken(),
                                         .baseurl = m_services.backOfficeUrl};
        return calls.updateComplementoCall.call(std::move(args));
    }
    CreateComplementoCall::Args args{.nome = m_nome->text(),
                                     .descricao = m_descricao->text(),
                                     .tipoImpacatoPreco = tipo,
                                     .valor = valor,
                                     .ativo = m_status,
                                     .authToken = m_form->authToken(),
                                     .baseurl = m_services.backOfficeUrl};
    return calls.createComplementoCall.call(std::move(args));
}

} // namespace pdv
