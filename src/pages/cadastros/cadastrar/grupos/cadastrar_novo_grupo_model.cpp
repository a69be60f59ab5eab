/*
 * Backs the form that creates or edits a product group. Edits to the name and the switch build up
 * a working record, m_newGrupoProduto, while the chosen colour and icon stay in members of their
 * own; grupoProdutoVisual combines those choices with the stored group to give the preview.
 * start() fetches the colours and icons on offer, once per model. On save, salvarAsync hands the
 * form frame callbacks that flush the pending name, check it and send it, and enviar picks the
 * update or the create call.
 */
#include "pages/cadastros/cadastrar/grupos/cadastrar_novo_grupo_model.h"

#include "app_kit/app_util.h"
#include "app_kit/custom_functions.h"
#include "backend/api_requests/api_call_results.h"
#include "backend/api_requests/api_calls.h"
#include "components/cadastro_form_frame/cadastro_form_frame.h"
#include "components/cadastro_list_frame/cadastro_list_frame.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "ui/overlays/notifier.h"

#include <QPointer>

namespace pdv {

namespace {

const QString kGrupoFormTag = QStringLiteral("GRUPOS_PRODUTOS");
const QColor kCorInvalida(0xC3, 0x48, 0x48);
// A new group's icon stands on no disc, on white: the grey of secondary text, which reads there.
const QColor kNovoIcone(0x57, 0x63, 0x6C);
const QColor kNovoIconePreview(0xA3, 0x79, 0x0C);
const QColor kEditadoSemCor(0x17, 0x1A, 0x1C);
constexpr double kGrupoSheetHeight = 130;

// A JSON string must be unwrapped, since dump() would keep its quotes: "red" gives red, while the
// number 7 gives 7 through dump().
QString jsonText(const Json &value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString::fromStdString(value.dump());
}

} // namespace

std::optional<QString> validateNomeGrupoProduto(const QString &nome) {
    if (nome.isEmpty()) return QStringLiteral("O grupo precisa de um nome.");
    // Counts code points rather than QChars, so a single emoji stored as a surrogate pair counts
    // as one and is refused, while "Bo" passes.
    if (nome.toUcs4().size() < 2) return QStringLiteral("Requires at least 2 characters.");
    return std::nullopt;
}

QStringList coresOferecidas(const Json *body) {
    QStringList cores;
    // A missing body, or one that is not an array, means no choices rather than an error; the null
    // test has to come before the dereference.
    if (!body || !body->is_array()) return cores;
    for (const Json &cor : *body) cores << jsonText(cor);
    return cores;
}

// For example, [{"name":"store"},{"name":null},"x"] gives just "store".
QStringList iconesOferecidos(const Json *body) {
    QStringList icones;
    if (!body || !body->is_array()) return icones;
    // An element that is no object, or has no name, offers nothing.
    for (const Json &icone : *body) {
        if (!icone.is_object()) continue;
        const auto name = icone.find("name");
        if (name == icone.end() || name->is_null()) continue;
        icones << jsonText(*name);
    }
    return icones;
}

// A colour chosen on this visit wins over the stored one, and the placeholder tones serve when
// there is neither. The icon is settled separately, so a new colour can stand beside the stored
// icon.
GrupoProdutoVisual grupoProdutoVisual(const QString &corEscolhida, const std::optional<QString> &iconeEscolhido,
                                      const std::optional<GrupoProdutoEntityStruct> &fromEditing) {
    GrupoProdutoVisual visual;
    std::optional<QColor> cor;
    // Black stands in for a chosen text that cannot be read as a colour. The stored value goes
    // through fromRgba, which keeps its alpha; the plain QColor(QRgb) constructor would ignore it.
    if (!corEscolhida.isEmpty()) cor = colorFromCssString(corEscolhida, QColor(Qt::black));
    else if (fromEditing && fromEditing->cor()) cor = QColor::fromRgba(fromEditing->cor()->argb);
    if (cor) {
        visual.disco = applyWhiteMask(*cor);
        visual.iconeCabecalho = *cor;
        visual.quadrado = visual.disco;
        visual.iconePreview = *cor;
    } else {
        // Before any colour the placeholder tones show; only an edited group has a badge fill.
        visual.disco = fromEditing ? applyWhiteMask(kEditadoSemCor) : QColor(Qt::transparent);
        visual.iconeCabecalho = kNovoIcone;
        visual.quadrado = applyWhiteMask(kNovoIcone);
        visual.iconePreview = kNovoIconePreview;
    }
    // The optional tells "nothing chosen" from a choice: only without a choice does the stored
    // icon count. With no group either, the text is empty and "store" is used.
    QString icone = iconeEscolhido ? *iconeEscolhido : (fromEditing ? fromEditing->iconName() : QString());
    visual.icone = valueOrDefault(icone, QStringLiteral("store"));
    return visual;
}

const QString CadastrarNovoGrupoModel::textKey = QStringLiteral("_model.textController");

// The form frame reads m_services and m_params, and the debouncer reads m_services. Members are
// initialized in the order the class declares them, not the order written here, so those two must
// be declared first.
CadastrarNovoGrupoModel::CadastrarNovoGrupoModel(Router &router, ScreenServices services,
                                                 CadastrarNovoGrupoParams params, QObject *parent)
    : PageModel(parent), m_services(std::move(services)), m_params(std::move(params)),
      m_form(new CadastroFormFrame(router, m_services, m_params.usuarioPdv, m_params.usuarioPdvAcesso,
                                   {QStringLiteral("CadastroGrupos"), kGrupoFormTag, kGrupoSheetHeight}, this)),
      m_nome(new TextFieldController(TextCapitalization::none, this)), m_debouncer(m_services.scheduler, kGrupoFormTag) {
    if (m_params.fromEditing) m_nome->setText(m_params.fromEditing->nome());
    // Without a group handed in, the switch starts off. This sets only what is shown and does not
    // create the working record, so opening the form does not count as an edit.
    m_status = m_params.isEditing && m_params.fromEditing && m_params.fromEditing->ativo();
    // The saving state lives in the form frame; its signal is passed on because salvando() reads
    // it from there.
    connect(m_form, &CadastroFormFrame::salvandoChanged, this, &CadastrarNovoGrupoModel::salvandoChanged);
    // Connected after the stored name is in: only the operator's edits reach the working record.
    connect(m_nome, &TextFieldController::textChanged, this, [this] {
        // The header follows each change at once, while the working record is updated by the
        // debounced action that salvarAsync flushes before sending.
        Q_EMIT nomeCabecalhoChanged();
        m_debouncer.debounce(textKey, std::chrono::milliseconds(0), [this] { return aplicarNome(); });
    });
}

CadastrarNovoGrupoModel::~CadastrarNovoGrupoModel() = default;

QString CadastrarNovoGrupoModel::titulo() const {
    return isEditing() ? QStringLiteral("Editar Grupo") : QStringLiteral("Cadastrar Novo Grupo");
}

QString CadastrarNovoGrupoModel::grupoId() const {
    return m_params.fromEditing ? m_params.fromEditing->id() : QString();
}

// The record is created by the first edit of the name or the switch, and its mere existence
// carries meaning: enviar tests it to decide whether a status is sent. Do not create it for
// anything but an edit.
void CadastrarNovoGrupoModel::updateNewGrupoProdutoStruct(const std::function<void(GrupoProdutoEntityStruct &)> &update) {
    // Only the operator's edits go in: an update sends the switch as shown, never a status read from here.
    if (!m_newGrupoProduto) m_newGrupoProduto = GrupoProdutoEntityStruct();
    update(*m_newGrupoProduto);
}

void CadastrarNovoGrupoModel::setSwitchListTileValue(bool value) {
    // Both copies are needed: an update sends m_status, while a create sends the record's own
    // value.
    m_status = value;
    updateNewGrupoProdutoStruct([value](GrupoProdutoEntityStruct &grupo) { grupo.setAtivo(value); });
    Q_EMIT statusChanged();
}


QCoro::Task<> CadastrarNovoGrupoModel::aplicarNome() {
    // Reads the field when the action runs, so the latest text is stored however many changes came
    // before it.
    const QString nome = m_nome->text();
    updateNewGrupoProdutoStruct([nome](GrupoProdutoEntityStruct &grupo) { grupo.setNome(nome); });
    co_return;
}

QColor CadastrarNovoGrupoModel::corDoBotao(const QString &cor) const { return colorFromCssString(cor, kCorInvalida); }

void CadastrarNovoGrupoModel::setCorEscolhida(const QString &cor) {
    // An empty text is accepted and undoes the choice: the preview falls back to the stored colour
    // or the placeholders.
    if (m_corEscolhida == cor) return;
    m_corEscolhida = cor;
    Q_EMIT visualChanged();
}

void CadastrarNovoGrupoModel::setIconeEscolhido(const QString &icone) {
    // An unset optional equals no text, not even an empty one, so the first choice always takes
    // effect and signals.
    if (m_iconeEscolhido == icone) return;
    m_iconeEscolhido = icone;
    Q_EMIT visualChanged();
}

GrupoProdutoVisual CadastrarNovoGrupoModel::visual() const {
    return grupoProdutoVisual(m_corEscolhida, m_iconeEscolhido, m_params.fromEditing);
}

bool CadastrarNovoGrupoModel::validar() {
    const std::optional<QString> erro = validateNomeGrupoProduto(m_nome->text());
    // A name that passes turns into an empty text, which clears the message left by an earlier
    // failed check.
    const QString texto = erro.value_or(QString());
    if (m_nomeErro != texto) {
        m_nomeErro = texto;
        Q_EMIT nomeErroChanged();
    }
    return !erro;
}

void CadastrarNovoGrupoModel::start() {
    // Further calls do nothing, so the choices are not requested again while this model lives.
    if (m_started) return;
    m_started = true;
    detach(carregarEscolhas(), kGrupoFormTag);
}

QCoro::Task<> CadastrarNovoGrupoModel::carregarEscolhas() {
    // Offline at open leaves both rows empty for the visit, without a word: the save checks again.
    const bool online = registrationOnline(m_services);
    // Recorded before the early return, so the offline case is noted too.
    m_onlineAoAbrir = online;
    // preferencias is a callable that may be unset; carregarCores and carregarIcones call it
    // without testing, so they depend on this check.
    if (!online || !m_services.preferencias) co_return;
    // Both calls are under way before either is awaited; each fills its own row as it ends.
    QCoro::Task<> cores = carregarCores();
    QCoro::Task<> icones = carregarIcones();
    co_await std::move(cores);
    co_await std::move(icones);
}

QCoro::Task<> CadastrarNovoGrupoModel::carregarCores() {
    QPointer<CadastrarNovoGrupoModel> self(this);
    const PreferenciaisGroup &calls = m_services.preferencias();
    // Without a token source an empty token is sent, because calling an empty std::function would
    // throw.
    GetColorsCall::Args args{.authToken = m_services.authToken ? m_services.authToken() : QString(),
                             .baseurl = m_services.backOfficeUrl};
    QCoro::Task<ApiCallResponse> asking = calls.getColorsCall.call(std::move(args));
    const ApiCallResponse response = co_await std::move(asking);
    // The model may have been destroyed during the await, so self is tested before any member is
    // written. A failed answer leaves the row as it was and shows no message.
    if (!self || !response.succeeded()) co_return;
    m_cores = coresOferecidas(response.jsonBody());
    Q_EMIT coresChanged();
}

QCoro::Task<> CadastrarNovoGrupoModel::carregarIcones() {
    QPointer<CadastrarNovoGrupoModel> self(this);
    const PreferenciaisGroup &calls = m_services.preferencias();
    GetIconNamesCall::Args args{.authToken = m_services.authToken ? m_services.authToken() : QString(),
                                .baseurl = m_services.backOfficeUrl};
    QCoro::Task<ApiCallResponse> asking = calls.getIconNamesCall.call(std::move(args));
    const ApiCallResponse response = co_await std::move(asking);
    // Needs its own guard, since the page can close after the colours have arrived and before the
    // icons do.
    if (!self || !response.succeeded()) co_return;
    m_iconNames = iconesOferecidos(response.jsonBody());
    Q_EMIT iconNamesChanged();
}

void CadastrarNovoGrupoModel::voltar() { m_form->voltar(); }

bool CadastrarNovoGrupoModel::salvando() const { return m_form->salvando(); }

std::optional<bool> CadastrarNovoGrupoModel::onlineAoSalvar() const { return m_form->onlineAoSalvar(); }

void CadastrarNovoGrupoModel::salvar() { detach(salvarAsync(), kGrupoFormTag); }

// Not a coroutine itself: it fills in the steps and returns the frame's task. The callbacks
// capture this and read the members when they run, not when the button is pressed.
QCoro::Task<> CadastrarNovoGrupoModel::salvarAsync() {
    CadastroFormFrame::Save save;
    save.conexaoTitulo = QStringLiteral("Erro na conexão");
    save.conexaoMensagem = QStringLiteral("Verifique a conexão do aparelho");
    save.erroTitulo = isEditing() ? QStringLiteral("Erro ao atulizar grupo") : QStringLiteral("Erro ao criar grupo");
    // An update is addressed by the group's id, so editing without one is flagged here with its
    // own message; a create has no id to give.
    save.semId = isEditing() && grupoId().isEmpty();
    save.semIdMensagem = QStringLiteral("Grupo sem identificador.");
    save.logTexto = save.erroTitulo;
    // A name typed just before the press must be in the record that goes.
    save.preparar = [this] { return m_debouncer.flush(textKey); };
    save.validar = [this] { return validar(); };
    save.enviar = [this] { return enviar(); };
    return m_form->salvar(std::move(save));
}

QCoro::Task<ApiCallResponse> CadastrarNovoGrupoModel::enviar() {
    const QString token = m_form->authToken();
    const GrupoDeProdutosGroup &calls = m_services.gruposProdutos();
    // Take an active group. If only its name changes to "Bebidas", the record exists, so the name
    // goes together with ativo true from the switch. If only the colour changes, there is no
    // record: the name is empty, ativo is absent, and the colour goes without them.
    if (isEditing()) {
        // Empty texts and absent values are dropped on the way, so only what this visit changed is sent.
        UpdateGrupoCall::Args args{.id = grupoId(),
                                   .nome = m_newGrupoProduto ? m_newGrupoProduto->nome() : QString(),
                                   .corHex = m_corEscolhida,
                                   .iconName = iconeEscolhidoTexto(),
                                   .ativo = m_newGrupoProduto ? std::optional<bool>(m_status) : std::nullopt,
                                   .authToken = token,
                                   .baseurl = m_services.backOfficeUrl};
        return calls.updateGrupoCall.call(std::move(args));
    }
    // The field's text is the name the rule passed; a new group's name is always the operator's.
    CreateGrupoProdutosCall::Args args{.nome = m_nome->text(),
                                       .corHex = m_corEscolhida,
                                       .iconName = iconeEscolhidoTexto(),
                                       .ativo = m_newGrupoProduto ? m_newGrupoProduto->ativo() : false,
                                       .ativoLocal = true,
                                       .authToken = token,
                                       .baseurl = m_services.backOfficeUrl};
    // With no working record the group is created inactive, which matches the switch's starting
    // position on a new form.
    return calls.createGrupoProdutosCall.call(std::move(args));
}

} // namespace pdv
