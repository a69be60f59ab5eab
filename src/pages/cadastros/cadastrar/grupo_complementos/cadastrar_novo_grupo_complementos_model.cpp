/*
 * Backs a form that creates or edits a group of complements: its name, two flags, optional minimum
 * and maximum quantities, and the complements chosen for it. The constructor prefills the fields
 * from the edited group, and start then loads the complements offered in the chooser. Changes to
 * the selection are copied into the id list that a save sends. salvarAsync runs the whole save
 * itself: connection, name, request, then navigation to the list or an error sheet. m_salvando
 * keeps a second save out, and code resuming after an await checks that the page still exists
 * before touching it.
 */
#include "pages/cadastros/cadastrar/grupo_complementos/cadastrar_novo_grupo_complementos_model.h"

#include "app_kit/form_field_controller.h"
#include "app_kit/text_field_controller.h"
#include "backend/api_requests/api_calls.h"
#include "backend/schema/structs/screen_input_structs.h"
#include "components/cadastro_list_frame/cadastro_list_frame.h"
#include "pages/cadastros/cadastrar/grupo_complementos/cadastro_grupo_complementos_model.h"
#include "core/pdv_application/actions/registry_list_actions.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "ui/overlays/notifier.h"

#include <QPointer>

namespace pdv {

namespace {

const QString kFormTag = QStringLiteral("GRUPO_COMPLEMENTOS");
constexpr int kNomeCabecalhoMax = 20;
constexpr double kFormSheetHeight = 130;

// Used by both the constructor and setQuantidade, so a restored field holds exactly the text it
// was first filled with.
QString quantidadeGuardada(const GrupoComplementosEntityStruct &grupo, bool minima) {
    return QString::number(minima ? grupo.qtdMinina() : grupo.qtdMaxima());
}

// The "message" of a refused request's JSON body; empty when there is none to read.
QString mensagemDoErro(const ApiCallResponse &response) {
    const Json *body = response.jsonBody();
    if (!body) return {};
    // Reading the error body must not throw out of here: salvarAsync still has to show its sheet
    // and release "Salvar" afterwards.
    try {
        const std::optional<ApiCallErrorStruct> erro = ApiCallErrorStruct::maybeFromMap(*body);
        return erro ? erro->message() : QString();
    } catch (const std::exception &e) {
        // The unreadable body is only logged. The operator still gets the error sheet, with its
        // title and an empty message.
        LogService::w(QStringLiteral("(%1): corpo de erro ilegível: %2").arg(kFormTag, errorText(e)));
        return {};
    }
}

} // namespace

std::optional<QString> validateNomeGrupoComplementos(const QString &nome) {
    if (nome.isEmpty()) return QStringLiteral("O grupo deve ter um nome");
    // Counts code points and does not trim, so two blanks pass while a single emoji made of two
    // UTF-16 units does not.
    if (nome.toUcs4().size() < 2) return QStringLiteral("O nome deve ter no minimo 2 caracteres");
    return std::nullopt;
}

// Zero is a quantity, while nullopt means there is none to send. "007" gives 7 and "0" gives 0; an
// empty text, "-1", "abc" and "2147483648", which overflows int, all give nullopt.
std::optional<int> quantidadeGrupoComplementos(const QString &texto) {
    if (texto.isEmpty()) return std::nullopt;
    bool ok = false;
    const int value = texto.toInt(&ok, 10);
    if (!ok || value < 0) return std::nullopt;
    return value;
}

CadastrarNovoGrupoComplementosModel::CadastrarNovoGrupoComplementosModel(Router &router, ScreenServices services,
                                                                         CadastrarNovoGrupoComplementosParams params,
                                                                         QObject *parent)
    : PageModel(parent), m_router(router), m_services(std::move(services)), m_params(std::move(params)),
      m_nome(new TextFieldController(TextCapitalization::none, this)),
      m_qtdMin(new TextFieldController(TextCapitalization::none, this)),
      m_qtdMax(new TextFieldController(TextCapitalization::none, this)) {
    // Stays nullopt for a new group. An edited group without complements gives an empty list
    // instead, so the two cases reach the selection field as different values.
    std::optional<QStringList> selecaoInicial;
    if (const auto &grupo = m_params.fromEditing) {
        m_nome->setText(grupo->nome());
        m_qtdMin->setText(quantidadeGuardada(*grupo, true));
        m_qtdMax->setText(quantidadeGuardada(*grupo, false));
        m_status = grupo->ativo();
        m_obrigatorio = grupo->obrigatorio();
        // The quantities have no stored flag of their own, so the box is derived: stored 0 and 3
        // start it checked, 0 and 0 unchecked.
        m_quantidade = grupo->qtdMinina() > 0 || grupo->qtdMaxima() > 0;
        QStringList ids;
        for (const ComplementoEntityStruct &complemento : grupo->complementos()) ids << complemento.id();
        selecaoInicial = ids;
    }
    // Built in the body because its initial selection is known only after the edited group has
    // been read.
    m_selecao = new FormListFieldController(selecaoInicial, this);
    connect(m_nome, &TextFieldController::textChanged, this, &CadastrarNovoGrupoComplementosModel::nomeCabecalhoChanged);
    connect(m_selecao, &FormFieldController::valueChanged, this, &CadastrarNovoGrupoComplementosModel::selecaoAlterada);
}

CadastrarNovoGrupoComplementosModel::~CadastrarNovoGrupoComplementosModel() = default;

QString CadastrarNovoGrupoComplementosModel::titulo() const {
    return isEditing() ? QStringLiteral("Editar Grupo de Complemento") : QStringLiteral("Cadastrar  Grupo de Complemento");
}

QString CadastrarNovoGrupoComplementosModel::complementosHint() const {
    return m_params.fromEditing ? QStringLiteral("Escolha os complmentos do grupo")
                                : QStringLiteral("Escolha os complementos do grupo");
}

QString CadastrarNovoGrupoComplementosModel::nomeCabecalho() const {
    return cutWithEllipsis(m_nome->text(), kNomeCabecalhoMax);
}

QString CadastrarNovoGrupoComplementosModel::selecaoTexto() const {
    const std::optional<QStringList> selecao = m_selecao->list();
    // No selection and an empty one both show "0".
    return QString::number(selecao ? selecao->size() : 0);
}

// Walks m_complementos in the same order as complementoNomes, so position i in one list is the
// same complement as position i in the other. A filter or sort must be applied to both.
QStringList CadastrarNovoGrupoComplementosModel::complementoIds() const {
    QStringList ids;
    for (const ComplementoEntityStruct &complemento : m_complementos) ids << complemento.id();
    return ids;
}

QStringList CadastrarNovoGrupoComplementosModel::complementoNomes() const {
    QStringList nomes;
    for (const ComplementoEntityStruct &complemento : m_complementos) nomes << complemento.nome();
    return nomes;
}

// Worked out from m_obrigatorio at each read, so there is no stored colour to keep in step with
// the flag.
QColor CadastrarNovoGrupoComplementosModel::badgeIcone() const { return grupoComplementosBadge(m_obrigatorio).icone; }

QColor CadastrarNovoGrupoComplementosModel::badgeDisco() const { return grupoComplementosBadge(m_obrigatorio).disco; }

void CadastrarNovoGrupoComplementosModel::setStatus(bool status) {
    if (m_status == status) return;
    m_status = status;
    Q_EMIT flagsChanged();
}

void CadastrarNovoGrupoComplementosModel::setObrigatorio(bool obrigatorio) {
    if (m_obrigatorio == obrigatorio) return;
    m_obrigatorio = obrigatorio;
    Q_EMIT flagsChanged();
}

void CadastrarNovoGrupoComplementosModel::setQuantidade(bool quantidade) {
    if (m_quantidade == quantidade) return;
    m_quantidade = quantidade;
    // Unchecking the box on an edited group drops what was typed: with 1 and 3 stored and 2 and 5
    // typed, the fields return to 1 and 3, which the save then sends. A new group keeps its typed
    // text, unsent, and shows it again when the box is checked.
    if (!quantidade && m_params.fromEditing) {
        m_qtdMin->setText(quantidadeGuardada(*m_params.fromEditing, true));
        m_qtdMax->setText(quantidadeGuardada(*m_params.fromEditing, false));
    }
    // Comes after the fields are restored, so whoever reacts to the flag already finds the
    // quantities that go with it.
    Q_EMIT flagsChanged();
}

void CadastrarNovoGrupoComplementosModel::selecaoAlterada() {
    // The selection can be null, but the requests take a plain list, so null becomes empty.
    m_complementosIds = m_selecao->list().value_or(QStringList());
    Q_EMIT selecaoChanged();
}

void CadastrarNovoGrupoComplementosModel::setNomeErro(const QString &erro) {
    if (m_nomeErro == erro) return;
    m_nomeErro = erro;
    Q_EMIT nomeErroChanged();
}

void CadastrarNovoGrupoComplementosModel::setSalvando(bool salvando) {
    if (m_salvando == salvando) return;
    m_salvando = salvando;
    Q_EMIT salvandoChanged();
}

void CadastrarNovoGrupoComplementosModel::start() {
    // The complements are loaded once per page; later calls do nothing.
    if (m_started) return;
    m_started = true;
    detach(carregarComplementos(), kFormTag);
}

QCoro::Task<> CadastrarNovoGrupoComplementosModel::carregarComplementos() {
    // Taken before the first suspension and kept in the coroutine's own frame, so it can still be
    // asked after the page has been destroyed during the load.
    QPointer<CadastrarNovoGrupoComplementosModel> self(this);
    // A failure leaves the chooser empty; the action has logged it.
    QCoro::Task<ReadList<ComplementoEntityStruct>> listing =
        complementosListAction(m_services.databases, QString(), true);
    std::vector<ComplementoEntityStruct> complementos = co_await std::move(listing);
    // No member may be used between the await and this check.
    if (!self) co_return;
    m_complementos = std::move(complementos);
    // The ids and names are both computed from the vector just replaced, so this one signal covers
    // the two.
    Q_EMIT complementosChanged();
}

void CadastrarNovoGrupoComplementosModel::salvar() { detach(salvarAsync(), kFormTag); }

QCoro::Task<> CadastrarNovoGrupoComplementosModel::salvarAsync() {
    // This test and the setSalvando(true) below run with no suspension between them, so a second
    // press finds the flag already set. Each later exit on a living page must clear it, except
    // success, where the page is left.
    if (m_salvando) co_return;
    QPointer<CadastrarNovoGrupoComplementosModel> self(this);
    setSalvando(true);
    if (!registrationOnline(m_services)) {
        QCoro::Task<> sheet = showSemConexao(m_services.notifier);
        co_await std::move(sheet);
        // Released only when the notice's task has ended, and only if the page outlived it.
        if (self) setSalvando(false);
        co_return;
    }
    const QString nome = m_nome->text();
    const std::optional<QString> erro = validateNomeGrupoComplementos(nome);
    // Called for a passing name too, which clears the message left by an earlier attempt.
    setNomeErro(erro.value_or(QString()));
    if (erro) {
        setSalvando(false);
        co_return;
    }
    // A new group sends its quantities only while "Quantidade" is checked; an edited one always sends them,
    // as the fields hold the stored ones whenever the box is unchecked.
    const bool enviaQuantidades = m_quantidade || m_params.fromEditing.has_value();
    // With the box checked, "1" and an empty maximum give 1 and nullopt: a quantity that can't be
    // read is sent as absent and does not stop the save.
    const std::optional<int> qtdMinima =
        enviaQuantidades ? quantidadeGrupoComplementos(m_qtdMin->text()) : std::nullopt;
    const std::optional<int> qtdMaxima =
        enviaQuantidades ? quantidadeGrupoComplementos(m_qtdMax->text()) : std::nullopt;
    // The token is asked for at each save, not kept from when the page opened. Without a source
    // for it, the request carries an empty one.
    const QString token = m_services.authToken ? m_services.authToken() : QString();
    GrupoDeComplementosGroup &calls = m_services.gruposComplementos();
    ApiCallResponse response;
    if (isEditing()) {
        // The update and the create carry the same fields apart from the id, so a new field
        // belongs in both. ordem goes as nullopt because the form has no input for it.
        UpdateGrupoDeComplementosCall::Args args{.id = m_params.fromEditing ? m_params.fromEditing->id() : QString(),
                                                 .nome = nome,
                                                 .obrigatorio = m_obrigatorio,
                                                 .qtdMinima = qtdMinima,
                                                 .qtdMaxima = qtdMaxima,
                                                 .ordem = std::nullopt,
                                                 .ativo = m_status,
                                                 .complementosIdsList = m_complementosIds,
                                                 .authToken = token,
                                                 .baseurl = m_services.backOfficeUrl};
        QCoro::Task<ApiCallResponse> sending = calls.updateGrupoDeComplementosCall.call(std::move(args));
        response = co_await std::move(sending);
    } else {
        CreateGrupoDeComplementosCall::Args args{.nome = nome,
                                                 .obrigatorio = m_obrigatorio,
                                                 .qtdMinima = qtdMinima,
                                                 .qtdMaxima = qtdMaxima,
                                                 .ordem = std::nullopt,
                                                 .ativo = m_status,
                                                 .complementosIdsList = m_complementosIds,
                                                 .authToken = token,
                                                 .baseurl = m_services.backOfficeUrl};
        QCoro::Task<ApiCallResponse> sending = calls.createGrupoDeComplementosCall.call(std::move(args));
        response = co_await std::move(sending);
    }
    // The request has been answered even if the page is gone by now; in that case neither the
    // navigation nor the sheet follows.
    if (!self) co_return;
    if (response.succeeded()) {
        // The page goes with the navigation; "Salvar" stays busy until then.
        Router::QueryParameters query = listQuery();
        // Set only after a successful save; voltar returns to the same page without it.
        query.insert(QStringLiteral("hasNewItem"), QStringLiteral("true"));
        // Captures the query by value and not this, since the navigation may run after this
        // coroutine has finished.
        navigateLater(m_router, [query](Router &r) {
            r.replaceNamed(QStringLiteral("CadastroGrupoComplementos"), query);
        });
        co_return;
    }
    const QString titulo = isEditing() ? QStringLiteral("Erro ao atualizar grupo") : QStringLiteral("Erro ao criar grupo");
    // The status takes a second arg call because the overload that fills several places at once
    // accepts only strings.
    LogService::w(QStringLiteral("(%1): %2: status %3").arg(kFormTag, titulo).arg(response.statusCode()));
    QCoro::Task<> sheet = m_services.notifier.notifyUntilClosed(mensagemDoErro(response), titulo,
                                                                schema::TiposDeNotificacao::error, std::nullopt,
                                                                kFormSheetHeight);
    // The fields are left as typed, so the operator can correct them and save again once the sheet
    // is closed.
    co_await std::move(sheet);
    if (self) setSalvando(false);
}

// Does not wait for a running save. If the page is destroyed meanwhile, salvarAsync stops at its
// next check of self.
void CadastrarNovoGrupoComplementosModel::voltar() {
    const Router::QueryParameters query = listQuery();
    navigateLater(m_router, [query](Router &r) { r.replaceNamed(QStringLiteral("CadastroGrupoComplementos"), query); });
}

// Both ways back to the list use this, so the page gets its two user parameters whether or not
// something was saved.
Router::QueryParameters CadastrarNovoGrupoComplementosModel::listQuery() const {
    return withoutNulls({{QStringLiteral("usuarioPdv"), usuarioParam(m_params.usuarioPdv)},
                         {QStringLiteral("usuarioPdvAcesso"), usuarioParam(m_params.usuarioPdvAcesso)}});
}

} // namespace pdv
