/*
 * Runs the form that creates or edits a client, from filling the fields to handing the result
 * back. start() settles whether the lists of states and cities come from the network or from the
 * stored address, and pedirListas() then asks for a list when it comes into view. Saving runs as
 * one coroutine: connection, validation, duplicate documents, sending, then a return to the caller
 * or to the client list. m_salvando keeps a second save out and m_encerrado marks that the form
 * has been left, so code resuming after an await checks these and whether the model still exists.
 */
#include "components/cadastrar_novo_cliente/cadastrar_novo_cliente_model.h"

#include "app_kit/app_router.h"
#include "backend/api_requests/api_call_results.h"
#include "backend/api_requests/api_calls.h"
#include "core/pdv_application/actions/registry_list_actions.h"
#include "core/shared/domain/cnpj.h"
#include "core/shared/domain/cpf.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/helpers/ascii_text.h"
#include "shared/helpers/json.h"
#include "shared/log/log_service.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/overlays/notifier.h"

#include <QPointer>

namespace pdv {

namespace {

// Heads this form's log lines and labels the tasks it detaches.
const QString kClienteFormTag = QStringLiteral("CLIENTES");
constexpr double kClienteSheetHeight = 130;

// The text under `key` of an object element; "" when it is absent or no text.
QString textoDe(const Json &element, const char *key) {
    const auto found = element.find(key);
    if (found == element.end() || !found->is_string()) return {};
    return QString::fromStdString(found->get<std::string>());
}

// Nothing means the request failed or its body is not an array, which the callers show as a
// failure. An empty array is a good answer and gives an empty list. An object without a text under
// the key still adds an option, the empty one.
std::optional<QStringList> opcoesDe(const ApiCallResponse &response, const char *key) {
    const Json *body = response.jsonBody();
    if (!response.succeeded() || !body || !body->is_array()) return std::nullopt;
    QStringList opcoes;
    for (const Json &element : *body) {
        // Only objects are places; anything else in the list is skipped.
        if (element.is_object()) opcoes << textoDe(element, key);
    }
    return opcoes;
}

// Turns the form's "no text" into an absent value, so that a record's optional fields are left
// unset rather than set to "".
std::optional<QString> naoVazio(const QString &text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The documents and the telephone go as the back office syncs them: without the mask.
QString cpfSemMascara(const QString &text) { return Cpf::normalize(text); }
QString cnpjSemMascara(const QString &text) { return Cnpj::normalize(text); }
// Keeps the digits alone: "(11) 5555-0100" goes as "1155550100".
QString telefoneSemMascara(const QString &text) { return ascii::digitsOnly(text); }

// Documents are optional, so blank text passes. Otherwise the domain type's own create() is the
// judge: its result is dropped, and the message of its ValidationDomainError becomes the field's
// error. An exception of another type is not caught here.
template <class Documento>
std::optional<QString> clienteDocumentoInvalido(const QString &texto) {
    if (texto.trimmed().isEmpty()) return std::nullopt;
    try {
        (void)Documento::create(texto);
    } catch (const ValidationDomainError &e) {
        return e.message();
    }
    return std::nullopt;
}

/// The question when a document is another client's: names it and whose it is.
QString clienteDocumentoDeOutro(const QString &tipo, const QString &formatado, const ClienteEntityStruct &outro) {
    const QString quem = outro.nome().trimmed().isEmpty() ? QStringLiteral("outro cliente")
                                                          : QStringLiteral("o cliente ") + outro.nome();
    // The three texts go in through one arg() call, which fills the places in a single pass;
    // chained calls would expand a "%1" typed inside a client's name.
    return QStringLiteral("O %1 %2 já está cadastrado para %3.").arg(tipo, formatado, quem);
}

} // namespace

std::optional<QString> validateNomeCliente(const QString &nome) {
    if (nome.isEmpty()) return QStringLiteral("Nome do cliente é obrigatório");
    return std::nullopt;
}

std::optional<QString> validateCpfCliente(const QString &cpf) { return clienteDocumentoInvalido<Cpf>(cpf); }

std::optional<QString> validateCnpjCliente(const QString &cnpj) { return clienteDocumentoInvalido<Cnpj>(cnpj); }

std::optional<QStringList> siglasOferecidas(const ApiCallResponse &response) { return opcoesDe(response, "sigla"); }

std::optional<QStringList> cidadesOferecidas(const ApiCallResponse &response) { return opcoesDe(response, "nome"); }

// The address section starts switched on for an edit and off for a new client. The stored client
// is copied in before the signals are connected, so filling the form runs none of the handlers
// below.
CadastrarNovoClienteModel::CadastrarNovoClienteModel(Router &router, ScreenServices services,
                                                     CadastrarNovoClienteParams params, QObject *parent)
    : PageModel(parent), m_router(router), m_services(std::move(services)), m_params(std::move(params)),
      m_nome(new TextFieldController(TextCapitalization::sentences, this)),
      m_cnpj(new TextFieldController(TextCapitalization::none, this)),
      m_cpf(new TextFieldController(TextCapitalization::none, this)),
      m_razaoSocial(new TextFieldController(TextCapitalization::words, this)),
      m_telefone(new TextFieldController(TextCapitalization::none, this)),
      m_email(new TextFieldController(TextCapitalization::none, this)),
      m_cep(new TextFieldController(TextCapitalization::none, this)),
      m_rua(new TextFieldController(TextCapitalization::sentences, this)),
      m_numero(new TextFieldController(TextCapitalization::sentences, this)),
      m_complemento(new TextFieldController(TextCapitalization::sentences, this)),
      m_bairro(new TextFieldController(TextCapitalization::sentences, this)),
      m_estadoHolder(new FormFieldController(this)), m_cidadeHolder(new FormFieldController(this)),
      m_endereco(isEditing()) {
    if (const auto &cliente = m_params.fromEdition) {
        m_nome->setStoredText(cliente->nome());
        m_cnpj->setStoredText(cliente->cnpj());
        m_cpf->setStoredText(cliente->cpf());
        m_razaoSocial->setStoredText(cliente->razaoSocial());
        m_telefone->setStoredText(cliente->telefone());
        m_email->setStoredText(cliente->email());
        const EnderecoEntityStruct &endereco = cliente->endereco();
        m_cep->setStoredText(endereco.cep());
        m_rua->setStoredText(endereco.rua());
        m_numero->setStoredText(endereco.numero());
        m_complemento->setStoredText(endereco.complemento());
        m_bairro->setStoredText(endereco.bairro());
        // The stored place is what a save sends until another is chosen, listed or not.
        m_estadoValue = naoVazio(endereco.estado());
        m_cidadeValue = naoVazio(endereco.cidade());
        if (m_estadoValue) m_estadoHolder->setInitialValue(*m_estadoValue);
        if (m_cidadeValue) m_cidadeHolder->setInitialValue(*m_cidadeValue);
    }
    connect(m_nome, &TextFieldController::textChanged, this, &CadastrarNovoClienteModel::nomeChanged);
    // The drop-downs write their holders; a choice there is the operator's choice. What the model itself
    // puts in (or clears) is already its value and goes no further.
    connect(m_estadoHolder, &FormFieldController::valueChanged, this, [this] {
        // The comparison is what ends the loop between holder and model. Picking "RJ" over "SP"
        // calls escolherEstado("RJ"), which stores "RJ" before writing the holder, so a signal
        // from that write finds equal values and stops. With nothing chosen yet, even the empty
        // option differs and counts as a choice.
        const QVariant value = m_estadoHolder->value();
        if (!value.isNull() && value.toString() != m_estadoValue) escolherEstado(value.toString());
    });
    connect(m_cidadeHolder, &FormFieldController::valueChanged, this, [this] {
        const QVariant value = m_cidadeHolder->value();
        if (!value.isNull() && value.toString() != m_cidadeValue) escolherCidade(value.toString());
    });
}

CadastrarNovoClienteModel::~CadastrarNovoClienteModel() = default;

QString CadastrarNovoClienteModel::titulo() const {
    return isEditing() ? QStringLiteral("Editar Cliente") : QStringLiteral("Cadastrar Novo Cliente");
}

QString CadastrarNovoClienteModel::enderecoTitulo() const {
    return isEditing() ? QStringLiteral("Endereço") : QStringLiteral("Adicionar Endereço");
}

QString CadastrarNovoClienteModel::nomeCabecalho() const {
    return temNome() ? m_nome->text() : QStringLiteral("Nome do Cliente");
}

// Hiding the section keeps what was typed and chosen. pedirListas() runs for both directions:
// switching off records the lists as hidden, which is what makes switching on again ask for them
// anew.
void CadastrarNovoClienteModel::setCheckboxListTileValue(bool value) {
    if (m_endereco == value) return;
    m_endereco = value;
    Q_EMIT enderecoChanged();
    Q_EMIT listasChanged();
    pedirListas();
}

// Offline, the list counts as filled even when its one option is the empty text, because the
// list's length is tested and not its content.
bool CadastrarNovoClienteModel::estadoVisivel() const {
    return m_endereco && (m_isOnline || !m_listaEstados.isEmpty());
}

// Online, cities need a state first, so a new client sees no city list until one is chosen.
// Offline, the stored option is enough.
bool CadastrarNovoClienteModel::cidadeVisivel() const {
    return m_endereco && ((m_isOnline && !m_siglaEstado.isEmpty()) || !m_listaCidades.isEmpty());
}

// Runs once; later calls return at once. A missing connection check, or one that throws, counts as
// offline. The result decides the source of the lists for the life of the form, while a save asks
// about the connection again.
void CadastrarNovoClienteModel::start() {
    if (m_started) return;
    m_started = true;
    bool online = false;
    try {
        online = m_services.checkInternet && m_services.checkInternet();
    } catch (const std::exception &e) {
        LogService::w(QStringLiteral("(%1): sem o estado da conexão: %2").arg(kClienteFormTag, errorText(e)));
    }
    m_isOnline = online;
    const std::optional<ClienteEntityStruct> &cliente = m_params.fromEdition;
    if (online) {
        // Seeding the state here lets an edit load the cities of its stored state straight away.
        m_siglaEstado = cliente ? cliente->endereco().estado() : QString();
    } else {
        // Offline the lists offer only what is stored: one empty option for a new client.
        m_listaEstados = {cliente ? cliente->endereco().estado() : QString()};
        m_listaCidades = {cliente ? cliente->endereco().cidade() : QString()};
    }
    Q_EMIT listasChanged();
    pedirListas();
}

// Call this after a change to anything the visibility rules read. It asks on a change, not on a
// state: when a list goes from hidden to shown, or when the shown cities belong to another state.
// With the cities of "SP" on screen, choosing "RJ" asks for cities alone, and choosing "SP" again
// asks for nothing.
void CadastrarNovoClienteModel::pedirListas() {
    if (!m_started) return;
    const bool estado = estadoVisivel();
    if (estado && !m_estados.mostrada) detach(pedirEstados(), kClienteFormTag);
    m_estados.mostrada = estado;
    const bool cidade = cidadeVisivel();
    if (cidade && (!m_cidades.mostrada || m_cidades.sigla != m_siglaEstado)) {
        detach(pedirCidades(m_siglaEstado), kClienteFormTag);
    }
    m_cidades.mostrada = cidade;
}

ApiManager &CadastrarNovoClienteModel::localidades() const {
    return m_services.localidades();
}

// The model may be destroyed while the answer is on its way, hence the QPointer. The counter
// orders overlapping requests: if the section is hidden and shown again while request 1 is
// pending, request 2 raises the counter to 2, and answer 1 is dropped because 1 is no longer the
// latest.
QCoro::Task<> CadastrarNovoClienteModel::pedirEstados() {
    QPointer<CadastrarNovoClienteModel> self(this);
    const int pedido = ++m_estados.pedido;
    Q_EMIT listasChanged();
    const ListaEstadosBRCall call(localidades());
    QCoro::Task<ApiCallResponse> asking = call.call(ListaEstadosBRCall::Args{.baseurl = m_services.localidadesUrl});
    const ApiCallResponse response = co_await std::move(asking);
    // Only the latest request's answer is shown; the list on screen stays until it comes.
    if (!self || pedido != m_estados.pedido) co_return;
    m_estados.respondida = true;
    // Offline, the response is not looked at: the stored option becomes the list and nothing is
    // marked as failed.
    if (m_isOnline) {
        const std::optional<QStringList> opcoes = siglasOferecidas(response);
        m_estados.opcoes = opcoes.value_or(QStringList());
        // The options are empty both after a failure and after an empty answer; this flag tells
        // the two apart.
        m_estados.falhou = !opcoes;
        if (!opcoes) {
            LogService::w(QStringLiteral("(%1): lista de estados indisponível: status %2")
                              .arg(kClienteFormTag)
                              .arg(response.statusCode()));
        }
    } else {
        m_estados.opcoes = m_listaEstados;
        m_estados.falhou = false;
    }
    Q_EMIT listasChanged();
}

// Works as pedirEstados() does, with its own counter. The state is taken by value because the
// coroutine outlives the call, and m_siglaEstado may change while it waits.
QCoro::Task<> CadastrarNovoClienteModel::pedirCidades(QString sigla) {
    QPointer<CadastrarNovoClienteModel> self(this);
    const int pedido = ++m_cidades.pedido;
    // Recorded before the wait, so pedirListas() compares with the state already asked for and
    // doesn't repeat a request that is still pending.
    m_cidades.sigla = sigla;
    Q_EMIT listasChanged();
    const ListaCidadesPorEstadoCall call(localidades());
    QCoro::Task<ApiCallResponse> asking =
        call.call(ListaCidadesPorEstadoCall::Args{.sigla = sigla, .baseurl = m_services.localidadesUrl});
    const ApiCallResponse response = co_await std::move(asking);
    if (!self || pedido != m_cidades.pedido) co_return;
    m_cidades.respondida = true;
    if (m_isOnline) {
        const std::optional<QStringList> opcoes = cidadesOferecidas(response);
        m_cidades.opcoes = opcoes.value_or(QStringList());
        m_cidades.falhou = !opcoes;
        if (!opcoes) {
            LogService::w(QStringLiteral("(%1): lista de cidades de %2 indisponível: status %3")
                              .arg(kClienteFormTag, sigla)
                              .arg(response.statusCode()));
        }
    } else {
        m_cidades.opcoes = m_listaCidades;
        m_cidades.falhou = false;
    }
    Q_EMIT listasChanged();
}

void CadastrarNovoClienteModel::escolherEstado(const QString &sigla) {
    // Another state's cities don't hold the old city: it would be sent with a state it is not in.
    if (m_estadoValue != sigla) {
        m_cidadeValue.reset();
        // A null value is ignored by the holder's handler, so clearing the city is not taken for a
        // choice.
        m_cidadeHolder->setValue(QVariant());
    }
    // The value must be stored before the holder is written; in the other order the holder's
    // signal would find a difference and call this method again.
    m_estadoValue = sigla;
    m_estadoHolder->setValue(sigla);
    m_siglaEstado = sigla;
    Q_EMIT listasChanged();
    pedirListas();
}

void CadastrarNovoClienteModel::escolherCidade(const QString &cidade) {
    // Value first, then holder, for the same reason as in escolherEstado().
    m_cidadeValue = cidade;
    m_cidadeHolder->setValue(cidade);
}

// Checks the three fields without stopping at the first error, so their messages appear together.
// An empty message means the field is valid, which also clears an error left by an earlier
// attempt. The signal goes out once, and not at all when no message changed.
bool CadastrarNovoClienteModel::validar() {
    const QString nome = validateNomeCliente(m_nome->text()).value_or(QString());
    const QString cpf = validateCpfCliente(m_cpf->text()).value_or(QString());
    const QString cnpj = validateCnpjCliente(m_cnpj->text()).value_or(QString());
    if (m_nomeErro != nome || m_cpfErro != cpf || m_cnpjErro != cnpj) {
        m_nomeErro = nome;
        m_cpfErro = cpf;
        m_cnpjErro = cnpj;
        Q_EMIT errosChanged();
    }
    return nome.isEmpty() && cpf.isEmpty() && cnpj.isEmpty();
}

// True lets the save go on: no other client was found, the lookup failed, or the operator
// accepted. False means the operator refused or closed the question, or the model is gone. CPF is
// looked up before CNPJ, and blank documents are left out.
QCoro::Task<bool> CadastrarNovoClienteModel::confirmarDocumentos() {
    QPointer<CadastrarNovoClienteModel> self(this);
    const QString proprio = m_params.fromEdition ? m_params.fromEdition->id() : QString();
    struct Documento {
        QString tipo;
        QString valor;
        QString formatado;
    };
    std::vector<Documento> documentos;
    if (const QString cpf = cpfSemMascara(m_cpf->text()); !cpf.isEmpty())
        documentos.push_back({QStringLiteral("CPF"), cpf, Cpf::fromDatabase(cpf).formatted()});
    if (const QString cnpj = cnpjSemMascara(m_cnpj->text()); !cnpj.isEmpty())
        documentos.push_back({QStringLiteral("CNPJ"), cnpj, Cnpj::fromDatabase(cnpj).formatted()});
    QString aviso;
    for (const Documento &documento : documentos) {
        // Left empty when the read throws, which keeps a failed lookup apart from one that found
        // no client.
        std::optional<ReadList<ClienteEntityStruct>> outros;
        QString falha;
        try {
            QCoro::Task<ReadList<ClienteEntityStruct>> lendo =
                clientesComDocumentoAction(m_services.databases, documento.valor, proprio);
            outros = co_await std::move(lendo);
        } catch (const std::exception &e) {
            falha = errorText(e);
        }
        // Checked before the failure is handled too, because both outcomes arrive after a wait.
        if (!self) co_return false;
        // The check only warns: when it can't be made, the back office still decides.
        if (!outros) {
            LogService::w(QStringLiteral("(%1): documento não conferido: %2").arg(kClienteFormTag, falha));
            continue;
        }
        if (!outros->empty()) {
            aviso = clienteDocumentoDeOutro(documento.tipo, documento.formatado, outros->front());
            // One question is enough: after a match on the CPF, the CNPJ is not looked up.
            break;
        }
    }
    if (aviso.isEmpty()) co_return true;
    // With no dialogs to ask through, the duplicate doesn't hold the save back.
    if (!m_services.dialogs) co_return true;
    QCoro::Task<std::optional<bool>> perguntando = m_services.dialogs->confirm(
        QStringLiteral("Documento já cadastrado"), QStringLiteral("Salvar assim mesmo"), QStringLiteral("Cancelar"),
        aviso, DialogHost::EnterPresses::cancel);
    const std::optional<bool> resposta = co_await std::move(perguntando);
    // A dialog closed without an answer counts as a refusal. No member is touched after this wait,
    // so the model needn't be checked again.
    co_return resposta.value_or(false);
}

Router::QueryParameters CadastrarNovoClienteModel::listQuery() const {
    return withoutNulls({{QStringLiteral("usuarioPdv"), usuarioParam(m_params.usuarioPdv)},
                         {QStringLiteral("usuarioPdvAcesso"), usuarioParam(m_params.usuarioPdvAcesso)}});
}

// Both members are set before the signal, so a receiver can read the result at once, and a call to
// voltar() from inside it does nothing. No client means the form was left without saving.
void CadastrarNovoClienteModel::devolver(std::optional<ClienteEntityStruct> cliente) {
    m_encerrado = true;
    m_devolvido = std::move(cliente);
    Q_EMIT closeRequested();
}

// Leaving works during a save as well: m_encerrado makes the waiting coroutine stop at its next
// check.
void CadastrarNovoClienteModel::voltar() {
    if (m_encerrado) return;
    if (returnOnSave()) {
        devolver(std::nullopt);
        return;
    }
    m_encerrado = true;
    // The query is built now and captured by value, so the postponed navigation doesn't need the
    // model.
    const Router::QueryParameters query = listQuery();
    navigateLater(m_router, [query](Router &r) { r.replaceNamed(QStringLiteral("CadastroClientes"), query); });
}

void CadastrarNovoClienteModel::setSalvando(bool salvando) {
    if (m_salvando == salvando) return;
    m_salvando = salvando;
    Q_EMIT salvandoChanged();
}

// The returned task lasts until the sheet is closed, so a caller that awaits it keeps "Salvar"
// busy that long.
QCoro::Task<> CadastrarNovoClienteModel::mostrarErro(QString titulo, QString mensagem) {
    return m_services.notifier.notifyUntilClosed(std::move(mensagem), std::move(titulo),
                                                 schema::TiposDeNotificacao::error, std::nullopt, kClienteSheetHeight);
}

void CadastrarNovoClienteModel::salvar() { detach(salvarAsync(), kClienteFormTag); }

// The busy flag is set before the first wait, which is what turns a second press away. The paths
// that let the operator try again release it; a save that succeeds leaves it set, because the form
// is closing.
QCoro::Task<> CadastrarNovoClienteModel::salvarAsync() {
    if (m_salvando || m_encerrado) co_return;
    QPointer<CadastrarNovoClienteModel> self(this);
    setSalvando(true);

    bool online = false;
    QString semConexao = QStringLiteral("Verifique a conexão com a internet");
    try {
        online = m_services.checkInternet && m_services.checkInternet();
    } catch (const std::exception &e) {
        // The operator sees why the state is unknown rather than a plain "offline".
        semConexao = errorText(e);
        LogService::w(QStringLiteral("(%1): sem o estado da conexão: %2").arg(kClienteFormTag, semConexao));
    }
    if (!online) {
        QCoro::Task<> sheet = mostrarErro(QStringLiteral("Erro de conexão"), semConexao);
        co_await std::move(sheet);
        if (self) setSalvando(false);
        co_return;
    }
    if (!validar()) {
        setSalvando(false);
        co_return;
    }
    QCoro::Task<bool> conferindo = confirmarDocumentos();
    const bool seguir = co_await std::move(conferindo);
    if (!self) co_return;
    // The operator may have left while the question was open, in which case nothing is sent.
    if (!seguir || m_encerrado) {
        setSalvando(false);
        co_return;
    }
    const QString tituloErro =
        isEditing() ? QStringLiteral("Erro ao atualizar cliente") : QStringLiteral("Erro ao criar cliente");
    const QString clienteId = m_params.fromEdition ? m_params.fromEdition->id() : QString();
    if (isEditing() && clienteId.isEmpty()) {
        // Without an id the PATCH would go to the collection itself.
        QCoro::Task<> sheet = mostrarErro(tituloErro, QStringLiteral("Cliente sem identificador."));
        co_await std::move(sheet);
        if (self) setSalvando(false);
        co_return;
    }
    // Taken once, so the request and the record handed back agree on the address even if the box
    // is switched while the request is under way.
    const bool comEndereco = m_endereco;
    QCoro::Task<ApiCallResponse> sending = enviar(comEndereco);
    const ApiCallResponse response = co_await std::move(sending);
    // After leaving the form, the answer is ignored: no error sheet opens and no second navigation
    // starts.
    if (!self || m_encerrado) co_return;
    if (!response.succeeded()) {
        LogService::w(QStringLiteral("(%1): %2: status %3").arg(kClienteFormTag, tituloErro).arg(response.statusCode()));
        QCoro::Task<> sheet = mostrarErro(tituloErro, apiErrorMessage(response));
        co_await std::move(sheet);
        if (self) setSalvando(false);
        co_return;
    }
    if (returnOnSave()) {
        // An edit already knows its id; a new client's id has to be read from the response.
        const QString id = isEditing() ? clienteId : createdClienteId(response);
        if (id.isEmpty()) {
            // The caller needs the client's id to use it; the list would find it later, the caller can't.
            LogService::w(QStringLiteral("(%1): cliente criado sem identificador na resposta").arg(kClienteFormTag));
            QCoro::Task<> sheet = mostrarErro(tituloErro, QStringLiteral("Cliente criado sem identificador."));
            co_await std::move(sheet);
            if (self) setSalvando(false);
            co_return;
        }
        devolver(clienteSalvo(id, comEndereco));
        co_return;
    }
    // The page goes with the navigation; "Salvar" stays busy until then.
    m_encerrado = true;
    Router::QueryParameters query = listQuery();
    // Added after a save, for an edit as well as for a new client; voltar() goes to the same list
    // without it.
    query.insert(QStringLiteral("hasNewItem"), QStringLiteral("true"));
    navigateLater(m_router, [query](Router &r) { r.replaceNamed(QStringLiteral("CadastroClientes"), query); });
}

// Reads the fields at the moment of the call and returns the request's task without waiting for
// it. The caller must already have refused an edit whose id is empty. Without a token source the
// token goes empty.
QCoro::Task<ApiCallResponse> CadastrarNovoClienteModel::enviar(bool comEndereco) {
    const QString token = m_services.authToken ? m_services.authToken() : QString();
    const ClientesGroup &calls = m_services.clientes();
    // With the address switched off no address goes: an edit keeps the stored one.
    const auto endereco = [comEndereco](const TextFieldController *field) {
        return comEndereco ? field->text() : QString();
    };
    const QString estado = comEndereco ? m_estadoValue.value_or(QString()) : QString();
    const QString cidade = comEndereco ? m_cidadeValue.value_or(QString()) : QString();
    if (isEditing()) {
        UpdateClienteCall::Args args{.id = m_params.fromEdition->id(),
                                     .nome = m_nome->text(),
                                     .razaoSocial = m_razaoSocial->text(),
                                     .cpf = cpfSemMascara(m_cpf->text()),
                                     .cnpj = cnpjSemMascara(m_cnpj->text()),
                                     .telefone = telefoneSemMascara(m_telefone->text()),
                                     .email = m_email->text(),
                                     .rua = endereco(m_rua),
                                     .cep = endereco(m_cep),
                                     .numero = endereco(m_numero),
                                     .bairro = endereco(m_bairro),
                                     .complemento = endereco(m_complemento),
                                     .cidade = cidade,
                                     .estado = estado,
                                     .ativo = true,
                                     .authToken = token,
                                     .baseurl = m_services.backOfficeUrl};
        return calls.updateClienteCall.call(std::move(args));
    }
    CreateClienteCall::Args args{.nome = m_nome->text(),
                                 .razaoSocial = m_razaoSocial->text(),
                                 .cpf = cpfSemMascara(m_cpf->text()),
                                 .cnpj = cnpjSemMascara(m_cnpj->text()),
                                 .telefone = telefoneSemMascara(m_telefone->text()),
                                 .email = m_email->text(),
                                 .rua = endereco(m_rua),
                                 .cep = endereco(m_cep),
                                 .numero = endereco(m_numero),
                                 .bairro = endereco(m_bairro),
                                 .complemento = endereco(m_complemento),
                                 .cidade = cidade,
                                 .estado = estado,
                                 .authToken = token,
                                 .baseurl = m_services.backOfficeUrl};
    return calls.createClienteCall.call(std::move(args));
}

// Built from the form and not from the response, with the masks removed as enviar() removes them,
// so the record matches what was sent. The name is set as it stands because validar() refuses an
// empty one.
ClienteEntityStruct CadastrarNovoClienteModel::clienteSalvo(QString id, bool comEndereco) const {
    ClienteEntityStruct cliente;
    cliente.setId(std::move(id));
    cliente.setNome(m_nome->text());
    cliente.setRazaoSocial(naoVazio(m_razaoSocial->text()));
    cliente.setTelefone(naoVazio(telefoneSemMascara(m_telefone->text())));
    cliente.setEmail(naoVazio(m_email->text()));
    cliente.setCpf(naoVazio(cpfSemMascara(m_cpf->text())));
    cliente.setCnpj(naoVazio(cnpjSemMascara(m_cnpj->text())));
    cliente.setAtivo(true);
    if (comEndereco) {
        // The address that went, so that a fiscal dialog has it without waiting for sync.
        EnderecoEntityStruct endereco;
        endereco.setRua(naoVazio(m_rua->text()));
        endereco.setCep(naoVazio(m_cep->text()));
        endereco.setNumero(naoVazio(m_numero->text()));
        endereco.setBairro(naoVazio(m_bairro->text()));
        endereco.setComplemento(naoVazio(m_complemento->text()));
        // The chosen place can itself be the empty option offered offline, so it is tested for
        // emptiness too.
        endereco.setCidade(m_cidadeValue ? naoVazio(*m_cidadeValue) : std::nullopt);
        endereco.setEstado(m_estadoValue ? naoVazio(*m_estadoValue) : std::nullopt);
        // An address section left blank gives a client with no address, rather than one whose
        // address has no parts.
        const bool algum = endereco.hasRua() || endereco.hasCep() || endereco.hasNumero() || endereco.hasBairro() ||
                           endereco.hasComplemento() || endereco.hasCidade() || endereco.hasEstado();
        if (algum) cliente.setEndereco(std::move(endereco));
    }
    return cliente;
}

} // namespace pdv
