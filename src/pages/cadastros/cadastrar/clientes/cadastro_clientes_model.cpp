/*
 * Backs the client list screen. The visit, the search, the clear and the refresh all end in
 * load(), which hands a listing to m_frame together with the function that puts its answer into
 * the list model. The form for a new or an existing client is opened through m_frame as well. The
 * actions called by the screen return at once, with their coroutines detached under kClientesTag.
 */
#include "pages/cadastros/cadastrar/clientes/cadastro_clientes_model.h"

#include "app_kit/app_router.h"
#include "components/cadastro_list_frame/cadastro_list_frame.h"
#include "core/pdv_application/actions/registry_list_actions.h"
#include "core/pessoa/application/use_cases/acesso_use_cases.h"
#include "core/pessoa/factories/make_acesso_use_cases.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"

#include <QPointer>

namespace pdv {

namespace {
const QString kClientesTag = QStringLiteral("CLIENTES");
constexpr std::chrono::milliseconds kClienteSearchDelay{500};
} // namespace

int ClienteListModel::rowCount(const QModelIndex &parent) const {
    // The list is flat: rows exist only under the invalid root index, so a valid parent has no
    // children.
    return parent.isValid() ? 0 : int(m_clientes.size());
}

QVariant ClienteListModel::data(const QModelIndex &index, int role) const {
    // Turns away an index that is invalid, from another model or past the last row, so the vector
    // access below stays in bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    if (role != NomeRole) return {};
    const QString nome = m_clientes[size_t(index.row())].nome();
    return nome.isEmpty() ? QStringLiteral("indisponível") : nome;
}

QHash<int, QByteArray> ClienteListModel::roleNames() const { return {{NomeRole, "nome"}}; }

void ClienteListModel::reset(std::vector<ClienteEntityStruct> clientes) {
    // The vector may change only between the two reset calls, which tell the views to drop the
    // indexes and rows they hold.
    beginResetModel();
    m_clientes = std::move(clientes);
    endResetModel();
}

const QString CadastroClientesModel::searchKey = QStringLiteral("_model.searchBarTextController");

// services is moved into m_services first, so the initialisers after it must read the member and
// not the emptied parameter; this relies on m_services being declared before them. The frame gets
// a callback that lists every client.
CadastroClientesModel::CadastroClientesModel(Router &router, ScreenServices services, CadastroListParams params,
                                             QObject *parent)
    : PageModel(parent), m_services(std::move(services)), m_clientes(new ClienteListModel(this)),
      m_search(new TextFieldController(TextCapitalization::none, this)),
      m_frame(new CadastroListFrame(
          router, m_services, makeAcessoCrudClienteUseCase(m_services.databases), std::move(params),
          [this] { return load(QString()); }, this)),
      m_debouncer(m_services.scheduler, kClientesTag) {}

CadastroClientesModel::~CadastroClientesModel() = default;

void CadastroClientesModel::start() { m_frame->start(); }

QCoro::Task<bool> CadastroClientesModel::load(QString search) {
    QCoro::Task<ReadList<ClienteEntityStruct>> listing = clientesListAction(m_services.databases, std::move(search));
    const auto apply = [this](std::vector<ClienteEntityStruct> clientes) {
        // The rows and m_carregada are set before the signal, because quantidadeTexto and vazia
        // are read again when it fires.
        m_clientes->reset(std::move(clientes));
        m_carregada = true;
        Q_EMIT clientesChanged();
    };
    return m_frame->load(std::move(listing), apply);
}

// Drops load()'s result: the searches and refreshes that use it do nothing further on a failure.
QCoro::Task<> CadastroClientesModel::reload(QString search) {
    QCoro::Task<bool> loading = load(std::move(search));
    co_await std::move(loading);
}

void CadastroClientesModel::pesquisar(const QString &texto) {
    // With "an" typed and then "ana" within the delay, a single search runs, for "ana".
    m_search->setText(texto);
    // The field is read when the search fires, so a clear meanwhile makes it list every client.
    m_debouncer.debounce(searchKey, kClienteSearchDelay, [this] { return reload(m_search->text()); });
}

void CadastroClientesModel::limpar() {
    m_search->setText(QString());
    // Goes round the debouncer, so a search still waiting is not cancelled; it fires later and
    // reads the field as it is then.
    detach(reload(QString()), kClientesTag);
}

void CadastroClientesModel::atualizar() { detach(reload(QString()), kClientesTag); }

void CadastroClientesModel::novo() { detach(novoAsync(), kClientesTag); }

QCoro::Task<> CadastroClientesModel::novoAsync() {
    using namespace std::chrono_literals;
    // Both ways into the form use the same route; isEditing and the absence of fromEdition set a
    // new client apart from an edited one.
    const Router::QueryParameters query{{QStringLiteral("isEditing"), QStringLiteral("false")}};
    CadastroListFrame::OpenForm how{.checkInternet = true,
                                    .transition = TransitionInfo{true, TransitionType::RightToLeft, 300ms},
                                    .offlineMessage = QStringLiteral("Verifique a conexão com a internet"),
                                    .offlineHeight = 130};
    QCoro::Task<> opening = m_frame->openForm(QStringLiteral("CadastrarNovoCliente"), query, std::move(how));
    co_await std::move(opening);
}

void CadastroClientesModel::abrirCliente(int row) { detach(abrirClienteAsync(row), kClientesTag); }

QCoro::Task<> CadastroClientesModel::abrirClienteAsync(int row) {
    using namespace std::chrono_literals;
    // The row comes from the screen and may no longer exist after a reload. The sign is tested
    // first because -1 cast to size_t would be a huge number; with three clients, 0 to 2 pass.
    if (row < 0 || size_t(row) >= m_clientes->clientes().size()) co_return;
    Router::QueryParameters query{{QStringLiteral("isEditing"), QStringLiteral("true")}};
    // The client is copied into the query before the coroutine suspends, so a reload while the
    // form opens cannot swap it for another row's.
    if (const std::optional<QString> cliente = serializeParam(m_clientes->clientes()[size_t(row)])) {
        query.insert(QStringLiteral("fromEdition"), *cliente);
    }
    // Editing needs no connection until the form saves.
    CadastroListFrame::OpenForm how{.checkInternet = false,
                                    .transition = TransitionInfo{true, TransitionType::RightToLeft, 100ms}};
    QCoro::Task<> opening = m_frame->openForm(QStringLiteral("CadastrarNovoCliente"), query, std::move(how));
    co_await std::move(opening);
}

void CadastroClientesModel::voltar() { m_frame->voltar(); }

} // namespace pdv
