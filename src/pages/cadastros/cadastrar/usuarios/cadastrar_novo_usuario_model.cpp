/*
 * Holds the form that creates or edits a user, checks what was entered and sends it to the back
 * office. start() loads the profiles to choose from, while salvarAsync() gives CadastroFormFrame
 * the callbacks for a save: conferirSenha, validar and enviar. conferirSenha leaves its answer in
 * m_senhaEmUso and validar reads it there, so the lookup has to finish before the validation.
 * isEditing() decides whether an empty PIN passes and which of the two calls is sent. The
 * coroutines here hold a QPointer to the model, because the page can be gone when an awaited read
 * returns.
 */
#include "pages/cadastros/cadastrar/usuarios/cadastrar_novo_usuario_model.h"

#include "backend/api_requests/api_call_results.h"
#include "backend/api_requests/api_calls.h"
#include "components/cadastro_form_frame/cadastro_form_frame.h"
#include "core/pdv_application/actions/registry_list_actions.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

#include <QPointer>

#include <functional>

namespace pdv {

namespace {

const QString kUsuarioFormTag = QStringLiteral("CADASTRO_USUARIO");
constexpr double kUsuarioSheetHeight = 130;
constexpr qsizetype kNomeUsuarioMax = 20;
constexpr qsizetype kSenhaUsuarioDigitos = 4;

// Only ASCII 0 to 9 count; QChar::isDigit would also let through the digits of other scripts. An
// empty text gives true, so the caller has to check the length itself.
bool pinSoDeDigitos(const QString &texto) {
    for (const QChar c : texto) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }
    return true;
}

} // namespace

std::optional<QString> validateNomeUsuario(const QString &nome) {
    if (nome.isEmpty()) return QStringLiteral("Nome do usuário é obrigatório");
    // Counted in code points, not UTF-16 units: a name of 20 emoji outside the basic plane passes,
    // though its size() is 40.
    if (nome.toUcs4().size() > kNomeUsuarioMax) return QStringLiteral("Nome deve conter no máximo 20 caracteres");
    return std::nullopt;
}

std::optional<QString> validateSenhaUsuario(const QString &senha, bool isEditing) {
    // Emptiness is settled first because an edit allows it, while the length check below would
    // refuse it.
    if (senha.isEmpty()) {
        if (isEditing) return std::nullopt;
        return QStringLiteral("Senha é obrigatória");
    }
    // The PIN stays text, so leading zeros count: "0123" passes, "123" and "12a4" don't.
    if (senha.size() != kSenhaUsuarioDigitos || !pinSoDeDigitos(senha)) return QStringLiteral("A senha deve conter 4 números");
    return std::nullopt;
}

std::optional<QString> validatePerfilUsuario(const std::optional<QString> &perfilId) {
    // No choice and an empty id are refused alike; an edit starts from the stored profile's id,
    // which may be empty.
    if (!perfilId || perfilId->isEmpty()) return QStringLiteral("Perfil do usuário é obrigatório");
    return std::nullopt;
}

// The parameters are moved into m_services and m_params, so the frame is built from the members;
// both must stay declared before m_form in the class. m_perfilHolder starts null because its first
// value is worked out in the body. The signals are connected last, after the stored values are in,
// so filling the form sets off none of these handlers.
CadastrarNovoUsuarioModel::CadastrarNovoUsuarioModel(Router &router, ScreenServices services,
                                                     CadastrarNovoUsuarioParams params, QObject *parent)
    : PageModel(parent), m_services(std::move(services)), m_params(std::move(params)),
      m_form(new CadastroFormFrame(router, m_services, m_params.usuarioPdv, m_params.usuarioPdvAcesso,
                                   {QStringLiteral("CadastroUsuarios"), kUsuarioFormTag, kUsuarioSheetHeight}, this)),
      m_nome(new TextFieldController(TextCapitalization::sentences, this)),
      m_numero(new TextFieldController(TextCapitalization::none, this)),
      m_senha(new TextFieldController(TextCapitalization::none, this)),
      m_perfilHolder(nullptr) {
    QVariant perfilInicial;
    if (const OptionalUsuario &u = m_params.fromEdition) {
        // Shown as stored: the capitalisation and the mask act only on what the operator types.
        m_nome->setStoredText(u->nome());
        m_numero->setStoredText(u->telefone());
    }
    // An edit can arrive without its user: the status then becomes false and the profile an empty
    // text. For a new user the status keeps its default and the profile stays a null value, which
    // perfilEscolhido() reads as nothing chosen.
    if (isEditing()) {
        m_status = m_params.fromEdition && m_params.fromEdition->ativo();
        perfilInicial = m_params.fromEdition ? m_params.fromEdition->perfilPdv().id() : QString();
    }
    m_perfilHolder = new FormFieldController(perfilInicial, this);
    // A message under a field answers the save that refused it; the field mended since answers it, and the
    // message goes (or says what is still wrong).
    const auto recheck = [this](QString &erro, const std::function<QString()> &agora) {
        // Without a message there is nothing to mend, so typing in a form not yet refused brings
        // up no errors.
        if (erro.isEmpty()) return;
        const QString novo = agora();
        if (novo == erro) return;
        erro = novo;
        Q_EMIT errosChanged();
    };
    // recheck is a local of this constructor, so each handler keeps its own copy; a reference
    // would dangle once the constructor returns.
    connect(m_perfilHolder, &FormFieldController::valueChanged, this, [this, recheck] {
        recheck(m_perfilErro, [this] { return validatePerfilUsuario(perfilEscolhido()).value_or(QString()); });
    });
    connect(m_nome, &TextFieldController::textChanged, this, [this, recheck] {
        recheck(m_nomeErro, [this] { return validateNomeUsuario(m_nome->text()).value_or(QString()); });
    });
    // Only the form of the PIN is checked again here, not whether it is in use. After "1234" was
    // refused as taken, deleting a digit shows the four-number message and typing "1235" clears
    // it; the lookup waits for the next save.
    connect(m_senha, &TextFieldController::textChanged, this, [this, recheck] {
        recheck(m_senhaErro, [this] { return validateSenhaUsuario(m_senha->text(), isEditing()).value_or(QString()); });
    });
    connect(m_form, &CadastroFormFrame::salvandoChanged, this, &CadastrarNovoUsuarioModel::salvandoChanged);
    connect(m_nome, &TextFieldController::textChanged, this, &CadastrarNovoUsuarioModel::nomeChanged);
}

CadastrarNovoUsuarioModel::~CadastrarNovoUsuarioModel() = default;

QString CadastrarNovoUsuarioModel::titulo() const {
    return isEditing() ? QStringLiteral("Editar Usuário") : QStringLiteral("Cadastrar Novo Usuário");
}

bool CadastrarNovoUsuarioModel::salvando() const { return m_form->salvando(); }

std::optional<bool> CadastrarNovoUsuarioModel::onlineAoSalvar() const { return m_form->onlineAoSalvar(); }

QString CadastrarNovoUsuarioModel::nomeCabecalho() const {
    const QString nome = m_nome->text();
    return nome.isEmpty() ? QStringLiteral("Novo usuário") : nome;
}

std::optional<QString> CadastrarNovoUsuarioModel::perfilEscolhido() const {
    const QVariant value = m_perfilHolder->value();
    if (value.isNull() || !value.isValid()) return std::nullopt;
    return value.toString();
}

// Empty for a new user. On an edit, salvarAsync() takes an empty id as a user that can't be
// identified.
QString CadastrarNovoUsuarioModel::usuarioId() const {
    return m_params.fromEdition ? m_params.fromEdition->id() : QString();
}

void CadastrarNovoUsuarioModel::setStatusValue(bool value) {
    if (m_status == value) return;
    m_status = value;
    Q_EMIT statusValueChanged();
}

void CadastrarNovoUsuarioModel::setSenhaVisibility(bool value) {
    if (m_senhaVisibility == value) return;
    m_senhaVisibility = value;
    Q_EMIT senhaVisibilityChanged();
}

void CadastrarNovoUsuarioModel::start() {
    if (m_started) return;
    // Set before the load begins, so a second call during it starts no other. It also stays set
    // after a failure: the profiles are read once per model.
    m_started = true;
    detach(carregarPerfis(), kUsuarioFormTag);
}

QCoro::Task<> CadastrarNovoUsuarioModel::carregarPerfis() {
    QPointer<CadastrarNovoUsuarioModel> self(this);
    std::optional<std::vector<PerfilPdvEntityStruct>> perfis;
    // co_await isn't allowed inside a catch block, so the failure is kept as text and its sheet is
    // shown after the try.
    QString falha;
    try {
        QCoro::Task<std::vector<PerfilPdvEntityStruct>> lendo = perfisPdvListAction(m_services.databases);
        perfis = co_await std::move(lendo);
    } catch (const std::exception &e) {
        falha = errorText(e);
    }
    // No member may be touched before this check, as the model may have been destroyed during the
    // read.
    if (!self) co_return;
    // Empty only when the read threw; a list with no profiles is a valid answer and goes on below.
    if (!perfis) {
        // The drop-down stays empty and the rest of the form works; the operator learns why.
        LogService::w(QStringLiteral("(%1): perfis não carregados: %2").arg(kUsuarioFormTag, falha));
        QCoro::Task<> sheet = m_form->showSheet(QStringLiteral("Erro ao carregar os perfis"), falha);
        // Nothing of the model is used after this wait, so self needs no second check.
        co_await std::move(sheet);
        co_return;
    }
    // The two lists run in parallel: the id and the role of a profile share one position. Both are
    // cleared and filled together, and the signal comes when they match again.
    m_perfilIds.clear();
    m_perfilRoles.clear();
    for (const PerfilPdvEntityStruct &perfil : *perfis) {
        m_perfilIds << perfil.id();
        m_perfilRoles << perfil.role();
    }
    Q_EMIT perfisChanged();
}

// Relies on conferirSenha having run for the text now in the field, since m_senhaEmUso doesn't
// record which PIN it speaks of.
bool CadastrarNovoUsuarioModel::validar() {
    // All three results are worked out before any is stored, so one refused save marks every wrong
    // field at once, with a single signal.
    const QString nomeErro = validateNomeUsuario(m_nome->text()).value_or(QString());
    QString senhaErro = validateSenhaUsuario(m_senha->text(), isEditing()).value_or(QString());
    // Two users with one PIN would both be refused at every PIN page; who has it is nobody's business here.
    if (senhaErro.isEmpty() && !m_senha->text().isEmpty() && m_senhaEmUso)
        senhaErro = QStringLiteral("Esta senha já está em uso");
    const QString perfilErro = validatePerfilUsuario(perfilEscolhido()).value_or(QString());
    if (m_nomeErro != nomeErro || m_senhaErro != senhaErro || m_perfilErro != perfilErro) {
        m_nomeErro = nomeErro;
        m_senhaErro = senhaErro;
        m_perfilErro = perfilErro;
        Q_EMIT errosChanged();
    }
    return nomeErro.isEmpty() && senhaErro.isEmpty() && perfilErro.isEmpty();
}

QCoro::Task<> CadastrarNovoUsuarioModel::conferirSenha() {
    QPointer<CadastrarNovoUsuarioModel> self(this);
    const QString senha = m_senha->text();
    // Stays false for an empty or malformed PIN and for a failed lookup, and is stored even then,
    // so a true left by an earlier save can't refuse a different PIN.
    bool emUso = false;
    // A PIN that validar will refuse by its form, such as "12", isn't worth a lookup.
    if (!senha.isEmpty() && !validateSenhaUsuario(senha, isEditing())) {
        QString falha;
        try {
            QCoro::Task<bool> conferindo = senhaUsuarioPdvEmUsoAction(m_services.databases, senha, usuarioId());
            emUso = co_await std::move(conferindo);
        } catch (const std::exception &e) {
            falha = errorText(e);
        }
        // Unchecked, the back office still decides; the log says why, never with the PIN.
        if (!falha.isEmpty()) LogService::w(QStringLiteral("(%1): senha não conferida: %2").arg(kUsuarioFormTag, falha));
    }
    // Only the local emUso is used between the wait and this point, so the model may disappear
    // meanwhile without harm.
    if (self) m_senhaEmUso = emUso;
}

void CadastrarNovoUsuarioModel::voltar() { m_form->voltar(); }

void CadastrarNovoUsuarioModel::salvar() { detach(salvarAsync(), kUsuarioFormTag); }

// Not a coroutine itself: it fills in the save and returns the frame's task, which the caller
// awaits or detaches.
QCoro::Task<> CadastrarNovoUsuarioModel::salvarAsync() {
    CadastroFormFrame::Save save;
    save.conexaoTitulo = QStringLiteral("Erro de conexão");
    save.conexaoMensagem = QStringLiteral("Verifique a conexão com a internet");
    // An update needs an id to say which user it changes; a new user has none yet, so the missing
    // id counts only on an edit.
    save.semId = isEditing() && usuarioId().isEmpty();
    save.semIdMensagem = QStringLiteral("Usuário sem identificador.");
    // The status only: the request carried the PIN.
    save.logTexto = QStringLiteral("usuário não salvo");
    save.mensagemPadrao = QStringLiteral("Não foi possível salvar o usuário.");
    save.preparar = [this] { return conferirSenha(); };
    save.validar = [this] { return validar(); };
    save.enviar = [this] { return enviar(); };
    // This form tells a refusal in its bar, not in a sheet.
    save.avisar = [this](const QString &mensagem) { Q_EMIT falhaAoSalvar(mensagem); };
    return m_form->salvar(std::move(save));
}

QCoro::Task<ApiCallResponse> CadastrarNovoUsuarioModel::enviar() {
    const UsuarioPdvGroup &calls = m_services.usuariosPdv();
    // Empty texts are dropped on the way: an edit with the PIN left empty keeps the stored one, and a user
    // without a profile or telephone goes without them.
    if (isEditing()) {
        // Designated initialisers must follow the order in which Args declares its members. The
        // token is read from the frame as the request is built, not when the save was set up.
        UpdateUsuarioPdvCall::Args args{.id = usuarioId(),
                                        .nome = m_nome->text(),
                                        .password = m_senha->text(),
                                        .perfilPdvId = perfilEscolhido().value_or(QString()),
                                        .telefone = m_numero->text(),
                                        .ativo = m_status,
                                        .authToken = m_form->authToken(),
                                        .baseurl = m_services.backOfficeUrl};
        return calls.updateUsuarioPdvCall.call(std::move(args));
    }
    // The same fields as the update except the id, so a field added to one form of the request
    // usually belongs in both.
    CreateUsuarioPdvCall::Args args{.nome = m_nome->text(),
                                    .password = m_senha->text(),
                                    .perfilPdvId = perfilEscolhido().value_or(QString()),
                                    .telefone = m_numero->text(),
                                    .ativo = m_status,
                                    .authToken = m_form->authToken(),
                                    .baseurl = m_services.backOfficeUrl};
    return calls.createUsuarioPdvCall.call(std::move(args));
}

} // namespace pdv
