/*
 * Runs the cash register screen: an access gate, a connection check, then the movements with their
 * balance. startAsync ends at the password page for a user the policy does not accept, at the home
 * page when offline, and otherwise in atualizar. That method fetches the movements, turns them
 * into rows for the list model and sums them; registrar opens the recording dialog and then calls
 * it again. Coroutines here can outlive the model, so they hold the shared use cases they await
 * and check a QPointer after a wait before using members. Navigation lambdas capture no model.
 */
#include "pages/caixa/meu_caixa/meu_caixa_model.h"

#include "app_kit/app_router.h"
#include "app_kit/app_util.h"
#include "app_kit/qml_action.h"
#include "backend/schema/util/param_serialization.h"
#include "core/caixa/application/current_operacao/find_many_current_movimentacoes.h"
#include "core/pessoa/application/use_cases/user_policy_authorizer.h"
#include "core/pessoa/domain/entities/usuario_pdv_entity.h"
#include "pages/caixa/insert_remove_money/insert_remove_money_model.h"
#include "shared/async/clock.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/helpers/format_money.h"
#include "shared/log/log_service.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/dialogs/model_dialog.h"
#include "ui/gate/protected_gate.h"
#include "ui/overlays/notifier.h"

#include <QPointer>
#include <QUrl>

namespace pdv {

const QString MeuCaixaModel::tag = QStringLiteral("MEU_CAIXA");

namespace {

constexpr double kMeuCaixaSheetHeight = 130;


// The password page's continuation outlives this screen: it holds only the router.
QCoro::Task<> reabrirComUsuario(Router *router, UsuarioPdvEntity user) {
    // The accepted user goes to the route as a parameter, not into the waiting model, whose
    // m_usuario is set only by its constructor.
    Router::QueryParameters query;
    if (const std::optional<QString> usuario = usuarioParam(user.toStruct())) {
        query.insert(QStringLiteral("usuarioPdv"), *usuario);
    }
    navigateLater(*router, [query](Router &r) { r.replaceNamed(QStringLiteral("MeuCaixa"), query); });
    co_return;
}

} // namespace

MovimentacaoRow movimentacaoRow(const Movimentacao &movimentacao, const Clock &clock) {
    MovimentacaoRow row;
    row.suprimento = movimentacao.tipo == TipoMovimentacao::suprimento;
    row.nomeResponsavel = movimentacao.nomeResponsavel;
    // An invalid creation date leaves the hour text empty.
    if (movimentacao.dataCriacao.isValid()) {
        row.horaTexto = dateTimeFormat(QStringLiteral("Hm"), movimentacao.dataCriacao.toLocalTime(),
                                       QStringLiteral("pt_BR"), clock);
    }
    // The amount is written as stored, with no sign added for a withdrawal; the suprimento flag
    // carries the direction.
    row.valorTexto = formatMoney(movimentacao.valor);
    row.descricao = movimentacao.descricao;
    return row;
}

double saldoDasMovimentacoes(const std::vector<Movimentacao> &movimentacoes) {
    double saldo = 0;
    for (const Movimentacao &m : movimentacoes) {
        // Any type other than suprimento is subtracted: a reinforcement of 100, a withdrawal of 30
        // and a reinforcement of 20 leave 90. An empty list gives 0.
        if (m.tipo == TipoMovimentacao::suprimento) saldo += m.valor;
        else saldo -= m.valor;
    }
    return saldo;
}

int MovimentacaoListModel::rowCount(const QModelIndex &parent) const {
    // The list is flat: Qt asks with a valid parent for the children of a row, and a row has none.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MovimentacaoListModel::data(const QModelIndex &index, int role) const {
    // Guards the unchecked access below: with three rows, an index for row 3 gets an empty
    // QVariant instead of reading past the end.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const MovimentacaoRow &row = m_rows[size_t(index.row())];
    switch (role) {
    case SuprimentoRole: return row.suprimento;
    case NomeResponsavelRole: return row.nomeResponsavel;
    case HoraTextoRole: return row.horaTexto;
    case ValorTextoRole: return row.valorTexto;
    case DescricaoRole: return row.descricao;
    }
    return {};
}

// These names are what QML delegates bind to, so a renamed one must be changed there as well.
QHash<int, QByteArray> MovimentacaoListModel::roleNames() const {
    return {{SuprimentoRole, "suprimento"},
            {NomeResponsavelRole, "nomeResponsavel"},
            {HoraTextoRole, "horaTexto"},
            {ValorTextoRole, "valorTexto"},
            {DescricaoRole, "descricao"}};
}

void MovimentacaoListModel::reset(std::vector<MovimentacaoRow> rows) {
    // The rows must be swapped between the begin and end calls, so that views drop their old
    // indexes and read everything anew.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// The list model is a child of this object and is deleted with it.
MeuCaixaModel::MeuCaixaModel(MeuCaixaServices services, UsuarioPdvParams params, QObject *parent)
    : PageModel(parent), m_services(std::move(services)), m_usuario(std::move(params.usuarioPdv)),
      m_lista(new MovimentacaoListModel(this)) {}

MeuCaixaModel::~MeuCaixaModel() = default;

QString MeuCaixaModel::semOperacaoTexto() { return semOperacaoCaixaMensagem(); }

QString MeuCaixaModel::saldoTexto() const {
    if (!m_saldo) return QStringLiteral("—");
    return formatNumber(*m_saldo, FormatType::decimal, DecimalType::commaDecimal, QStringLiteral("R$"));
}

void MeuCaixaModel::start() { detach(startAsync(), tag); }

QCoro::Task<> MeuCaixaModel::startAsync() {
    if (m_started) co_return;
    // Set before any wait and never lowered, so the gate and the first load run once per model,
    // even when they end early.
    m_started = true;
    QPointer<MeuCaixaModel> self(this);

    // An empty id is nobody: such a user is not even shown to the policy.
    const bool comUsuario = m_usuario && !m_usuario->id().isEmpty();
    // A missing user or a missing authorizer counts as a refusal, and the && chain stops before
    // either is dereferenced.
    const bool autorizado =
        comUsuario && m_services.acesso && m_services.acesso->authorize(UsuarioPdvEntity::fromStruct(*m_usuario));
    if (!autorizado) {
        const std::shared_ptr<UserPolicyAuthorizer> acesso = m_services.acesso;
        PasswordInputRenderer renderer;
        // Captures the authorizer itself and not this model, since the password page may call it
        // after this screen is gone.
        renderer.authorizeByPassword = [acesso](QString password) -> QCoro::Task<UsuarioPdvEntity> {
            if (!acesso) throw PermissionError(QStringLiteral("Usuário não possui permissão"));
            return acesso->authorizeByPassword(std::move(password));
        };
        Router *router = &m_services.router;
        const PinPassOnSuccess onSuccess = [router](UsuarioPdvEntity user, QObject *) {
            return reabrirComUsuario(router, std::move(user));
        };
        m_services.prompter.renderPage(std::move(renderer), onSuccess);
        co_return;
    }

    // Raised before the connection check, whatever that answers; registrar opens no dialog until
    // it is set.
    m_acessoLiberado = true;
    Q_EMIT acessoLiberadoChanged();

    bool online = false;
    try {
        // An unset function counts as offline; calling it would throw std::bad_function_call and
        // end in the handler instead.
        online = m_services.checkInternet && m_services.checkInternet();
    } catch (const std::exception &e) {
        // Without an answer nothing is known about the connection: the screen stays as it is.
        LogService::e(QStringLiteral("(%1): falha ao verificar a internet: %2").arg(tag, errorText(e)));
        // m_online keeps no value here, which tells a check that failed from a plain false.
        co_return;
    }
    m_online = online;
    if (!online) {
        QCoro::Task<> aviso = avisarSemInternet();
        co_await std::move(aviso);
        co_return;
    }
    detach(atualizar(), tag);
}

QCoro::Task<> MeuCaixaModel::avisarSemInternet() {
    QPointer<MeuCaixaModel> self(this);
    const QUrl file(QStringLiteral("qrc:/Pdv/pages/caixa/meu_caixa/SemInternetDialog.qml"));
    const QVariantMap properties{
        {QStringLiteral("message"),
         QStringLiteral("Você precisa estar conectado a internet para acessar essa página.")}};
    // The dialog's result is unused: however it is closed, the page goes home.
    QCoro::Task<QVariant> shown = m_services.dialogs.custom(file, properties);
    (void)co_await std::move(shown);
    if (!self) co_return;
    irParaHome();
}

QCoro::Task<> MeuCaixaModel::atualizar() {
    QPointer<MeuCaixaModel> self(this);
    // Held here too: the use case must outlive its request even if the screen goes first.
    const std::shared_ptr<FindManyCurrentMovimentacoes> movimentacoes = m_services.movimentacoes;
    std::optional<std::vector<Movimentacao>> lidas;   // none: no open operation
    // Needed beside lidas, which has no value both after a failure and when no operation is open.
    bool leu = false;
    QString falha;
    try {
        if (!movimentacoes) throw InternalError(QStringLiteral("Movimentações indisponíveis"));
        QCoro::Task<std::optional<std::vector<Movimentacao>>> lendo = movimentacoes->execute();
        lidas = co_await std::move(lendo);
        leu = true;
    } catch (const std::exception &e) {
        falha = errorText(e);
    }
    if (!self) co_return;
    if (!leu) {
        // What was shown stays: a failed load is not an empty register.
        LogService::e(QStringLiteral("(%1): falha ao carregar movimentações: %2").arg(tag, falha));
        QCoro::Task<> sheet = m_services.notifier.notifyUntilClosed(
            falha, QStringLiteral("Erro ao carregar movimentações"), schema::TiposDeNotificacao::error, std::nullopt,
            kMeuCaixaSheetHeight);
        // No member is used after this wait, so self is not checked again.
        co_await std::move(sheet);
        co_return;
    }
    // No open operation (closed, and no sale since): nothing to show, record or close.
    m_semOperacao = !lidas.has_value();
    // With no open operation this is an empty list with a balance of 0, the same as an open
    // operation without movements; only m_semOperacao tells the two apart.
    const std::vector<Movimentacao> atuais = std::move(lidas).value_or(std::vector<Movimentacao>{});
    std::vector<MovimentacaoRow> rows;
    rows.reserve(atuais.size());
    for (const Movimentacao &m : atuais) rows.push_back(movimentacaoRow(m, m_services.clock));
    m_saldo = saldoDasMovimentacoes(atuais);
    m_lista->reset(std::move(rows));
    // One signal covers the balance, temMovimentacoes and semOperacao, so it must come after all
    // three are up to date, or bindings would read a mix of old and new.
    Q_EMIT movimentacoesChanged();
}

void MeuCaixaModel::inserir() { detach(registrar(true), tag); }

void MeuCaixaModel::sangrar() { detach(registrar(false), tag); }

QCoro::Task<> MeuCaixaModel::registrar(bool suprimento) {
    // m_semOperacao is false until a load says otherwise, so recording is possible before the
    // first load ends or after it has failed.
    if (!m_acessoLiberado || m_semOperacao) co_return;
    QPointer<MeuCaixaModel> self(this);
    Notifier *notifier = &m_services.notifier;
    // Runs from the form after a save and captures the notifier rather than this model, so the
    // message does not depend on the screen still existing.
    const auto onSuccess = [notifier, suprimento] {
        const QString mensagem = suprimento ? QStringLiteral("Inserção Registrada com sucesso")
                                            : QStringLiteral("Sangria Registrada com sucesso");
        detach(notifier->notifyUntilClosed(mensagem, QStringLiteral("Sucesso"), schema::TiposDeNotificacao::success,
                                           std::nullopt, kMeuCaixaSheetHeight),
               tag);
    };
    InsertRemoveMoneyServices services{m_services.notifier, m_services.sangria, m_services.suprimento};
    // m_acessoLiberado is raised only for a user with a non-empty id, so the empty fallback is not
    // reached past the guard above.
    auto *form = new InsertRemoveMoneyModel(suprimento, m_usuario.value_or(UsuarioPdvEntityStruct()),
                                            std::move(services), onSuccess);
    const QUrl file(QStringLiteral("qrc:/Pdv/pages/caixa/insert_remove_money/InsertRemoveMoneyDialog.qml"));
    const auto read = [](InsertRemoveMoneyModel &m) { return m.salvo(); };
    QCoro::Task<bool> shown = openOverModel(m_services.dialogs, file, form, read);
    (void)co_await std::move(shown);
    if (!self) co_return;
    // Saved or not, the list is read again.
    QCoro::Task<> reloading = atualizar();
    co_await std::move(reloading);
}

QCoro::QmlTask MeuCaixaModel::encerrar() {
    // The QML button expects a task even though there is nothing to wait for; this one ends at
    // once.
    const auto nada = []() -> QCoro::Task<> { co_return; };
    // A closed register has nothing left to close.
    if (m_semOperacao) return qmlAction(nada(), tag, &m_services.notifier);
    Router::QueryParameters query;
    if (const std::optional<QString> usuario = usuarioParam(m_usuario)) {
        query.insert(QStringLiteral("responsavel"), *usuario);
    }
    // The lambda owns its copy of query, so it needs neither this call's locals nor the model when
    // it runs.
    navigateLater(m_services.router,
                  [query](Router &r) { r.replaceNamed(QStringLiteral("EncerramentoPage"), query); });
    return qmlAction(nada(), tag, &m_services.notifier);
}

void MeuCaixaModel::voltar() { irParaHome(); }

void MeuCaixaModel::irParaHome() {
    navigateLater(m_services.router, [](Router &r) { r.replaceNamed(QStringLiteral("HomePage")); });
}

} // namespace pdv
