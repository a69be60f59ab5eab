/*
 * Runs the client search dialog from the first listing to its result. openSearchClient creates the
 * model, shows the QML over it and waits. Meanwhile start lists the clients and takes the sale's
 * own as the choice, and searching, choosing or registering changes the list or that choice.
 * Saving obtains a sale with the client on it and closes with true, which openSearchClient turns
 * into the result. Code that touches the model after a wait first tests a QPointer, since the
 * model may be gone by then. One counter settles overlapping listings, and one busy flag keeps
 * registering and saving from overlapping.
 */
#include "components/search_client/search_client_model.h"

#include "app_kit/actions/venda_set_cliente_action.h"
#include "app_kit/qml_action.h"
#include "core/pdv_application/actions/registry_list_actions.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "ui/dialogs/dialog_host.h"

#include <QPointer>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>

namespace pdv {
namespace {

const QString kSearchClientTag = QStringLiteral("SEARCH_CLIENT");
// The field's debounce key, as every search dialog names it.
const QString kSearchClientKey = QStringLiteral("_model.textController");

QString nomeOuCliente(const ClienteEntityStruct &cliente) {
    return cliente.nome().isEmpty() ? QStringLiteral("Cliente") : cliente.nome();
}

} // namespace

// m_services must stay declared before m_debouncer, whose initialiser reads the scheduler from it.
SearchClientModel::SearchClientModel(SearchClientServices services, std::optional<VendaEntityStruct> venda,
                                     QObject *parent)
    : PageModel(parent), m_services(std::move(services)), m_venda(std::move(venda)),
      m_text(new TextFieldController(TextCapitalization::none, this)), m_debouncer(m_services.scheduler, kSearchClientTag) {}

void SearchClientModel::dispose() {
    // A waiting search holds a plain pointer to this model, so it is dropped before the base class
    // is disposed.
    m_debouncer.cancelAll();
    PageModel::dispose();
}

QVariantList SearchClientModel::linhas() const {
    const QString escolhido = m_selecionado ? m_selecionado->id() : QString();
    QVariantList out;
    for (const ClienteEntityStruct &c : m_clientes) {
        // The chosen client is left out here, and escolher must skip by the same test or the row
        // numbers would no longer agree. An empty record as the choice hides no client that has an
        // id.
        if (m_selecionado && c.id() == escolhido) continue;
        out << QVariantMap{{QStringLiteral("id"), c.id()},
                           {QStringLiteral("nome"), nomeOuCliente(c)},
                           {QStringLiteral("razaoSocial"), c.razaoSocial()},
                           {QStringLiteral("documento"), c.cnpj().isEmpty() ? c.cpf() : c.cnpj()}};
    }
    return out;
}

// Having a value is not enough: startAsync stores an empty record when the sale has no client.
bool SearchClientModel::temSelecionado() const { return m_selecionado && !m_selecionado->id().isEmpty(); }

// The empty record reads "Cliente" here, so temSelecionado is what tells whether someone is really
// chosen.
QString SearchClientModel::selecionadoNome() const { return m_selecionado ? nomeOuCliente(*m_selecionado) : QString(); }

QString SearchClientModel::selecionadoRazaoSocial() const {
    return m_selecionado ? m_selecionado->razaoSocial() : QString();
}

QCoro::QmlTask SearchClientModel::start() { return qmlAction(startAsync(), kSearchClientTag, &m_services.reporter); }

QCoro::Task<> SearchClientModel::startAsync() {
    QPointer<SearchClientModel> self(this);
    QCoro::Task<> listando = listClients();
    co_await std::move(listando);
    if (!self) co_return;
    // listClients reports its own failures and returns normally, so the sale's client is taken
    // even when the listing failed.
    if (m_venda) m_selecionado = m_venda->hasCliente() ? m_venda->cliente() : ClienteEntityStruct();
    Q_EMIT listaChanged();
}

void SearchClientModel::pesquisar(const QString &texto) {
    if (m_text->text() != texto) m_text->setText(texto);
    // The text is read when the search runs, not when it is scheduled: "an" then "ana" within 100
    // ms lists for "ana".
    m_debouncer.debounce(kSearchClientKey, searchDebounce, [this] { return listClients(m_text->text()); });
}

QCoro::Task<> SearchClientModel::flushPesquisa() {
    QCoro::Task<> pendente = m_debouncer.flush(kSearchClientKey);
    co_await std::move(pendente);
}

QCoro::QmlTask SearchClientModel::limparPesquisa() {
    // Otherwise the waiting search would start a second listing on top of the one below.
    m_debouncer.cancel(kSearchClientKey);
    m_text->setText({});
    return qmlAction(listClients(), kSearchClientTag, &m_services.reporter);
}

QCoro::Task<> SearchClientModel::listClients(QString query) {
    QPointer<SearchClientModel> self(this);
    // Each call takes the next number. If listing 1 is still waiting when listing 2 starts, 1 no
    // longer equals m_listagem on its return, and its clients or its failure are dropped.
    const quint64 listagem = ++m_listagem;
    std::optional<QString> search;
    // A blank query means no filter; any other goes on untrimmed.
    if (!query.trimmed().isEmpty()) search = query;
    std::vector<ClienteEntityStruct> clientes;
    std::exception_ptr falha;
    try {
        QCoro::Task<ReadList<ClienteEntityStruct>> lendo = clientesListAction(m_services.databases, search);
        clientes = co_await std::move(lendo);
    } catch (...) {
        falha = std::current_exception();
    }
    // A newer listing decides what shows, whether this one failed or not.
    if (!self || listagem != m_listagem) co_return;
    // Reported here and not rethrown: the clients already listed stay on screen and the awaiting
    // caller goes on.
    if (falha) {
        LogService::e(QStringLiteral("(%1): a listagem de clientes falhou").arg(kSearchClientTag), falha);
        m_services.reporter.reportActionFailure(errorText(falha));
        co_return;
    }
    m_clientes = std::move(clientes);
    Q_EMIT listaChanged();
}

void SearchClientModel::escolher(int linha) {
    const QString escolhido = m_selecionado ? m_selecionado->id() : QString();
    int visivel = 0;
    for (const ClienteEntityStruct &c : m_clientes) {
        if (m_selecionado && c.id() == escolhido) continue;
        // Counts visible rows only. With A, B and C listed and B chosen, row 1 is C: A counts as
        // 0, B is skipped. A row out of range changes nothing.
        if (visivel++ != linha) continue;
        m_selecionado = c;
        Q_EMIT listaChanged();
        Q_EMIT scrollToTopRequested();
        return;
    }
}

void SearchClientModel::removerSelecionado() {
    // The client shows among the rows again if it is listed, and saving now sends no client.
    m_selecionado.reset();
    Q_EMIT listaChanged();
}

QCoro::QmlTask SearchClientModel::novoCliente() {
    return qmlAction(novoClienteAsync(), kSearchClientTag, &m_services.reporter);
}

QCoro::Task<> SearchClientModel::novoClienteAsync() {
    if (m_busy || !m_services.novoCliente) co_return;
    QPointer<SearchClientModel> self(this);
    // Copied so that the callable outlives the form's wait even if the model does not.
    const auto abrir = m_services.novoCliente;
    setBusy(true);
    std::optional<ClienteEntityStruct> criado;
    std::exception_ptr falha;
    try {
        QCoro::Task<std::optional<ClienteEntityStruct>> formulario = abrir();
        criado = co_await std::move(formulario);
    } catch (...) {
        falha = std::current_exception();
    }
    if (!self) co_return;
    setBusy(false);
    // Rethrown only after busy is lowered, or the model would refuse to register or save from then
    // on; qmlAction was given the reporter for it.
    if (falha) std::rethrow_exception(falha);
    if (!criado) co_return;
    // Chosen before the new listing is awaited, so the created client is kept even if that listing
    // fails.
    m_selecionado = std::move(criado);
    Q_EMIT listaChanged();
    QCoro::Task<> listando = listClients();
    co_await std::move(listando);
}

QCoro::QmlTask SearchClientModel::salvar() { return qmlAction(salvarAsync(), kSearchClientTag, &m_services.reporter); }

QCoro::Task<> SearchClientModel::salvarAsync() {
    if (m_busy || !m_venda) co_return;
    QPointer<SearchClientModel> self(this);
    // A sale never carries an empty client record: nobody chosen means no client.
    std::optional<ClienteEntityStruct> cliente;
    if (temSelecionado()) cliente = m_selecionado;
    const VendaEntityStruct venda = *m_venda;
    setBusy(true);
    std::optional<VendaEntityStruct> atualizada;
    std::exception_ptr falha;
    try {
        QCoro::Task<VendaEntityStruct> definindo = vendaSetClienteAction(m_services.clock, venda, cliente);
        atualizada = co_await std::move(definindo);
    } catch (...) {
        falha = std::current_exception();
    }
    if (!self) co_return;
    setBusy(false);
    // The failure goes to the error sheet through the action's reporter; the dialog stays open.
    if (falha) std::rethrow_exception(falha);
    // Stored before the signal, because openSearchClient reads it once the dialog has closed.
    m_vendaAtualizada = std::move(atualizada);
    Q_EMIT closeRequested(true);
}

void SearchClientModel::cancelar() { Q_EMIT closeRequested(false); }

void SearchClientModel::setBusy(bool busy) {
    if (m_busy == busy) return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

QCoro::Task<std::optional<SalesActionReturnStruct>> openSearchClient(SearchClientServices services,
                                                                     std::optional<VendaEntityStruct> venda) {
    DialogHost &dialogs = services.dialogs;
    // The model has no parent, so this function must release it at the end.
    QPointer<SearchClientModel> model = new SearchClientModel(std::move(services), std::move(venda));
    // Keeps the QML engine's garbage collector from deleting the parentless model.
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    const QVariantMap properties{{QStringLiteral("model"), QVariant::fromValue<QObject *>(model.data())}};
    const QUrl file(QStringLiteral("qrc:/Pdv/components/search_client/SearchClientWidget.qml"));
    QCoro::Task<QVariant> shown = dialogs.custom(file, properties);
    const QVariant closedWith = co_await std::move(shown);
    std::optional<SalesActionReturnStruct> result;
    if (model) {
        // Both are needed: a dialog closed without a value gives false here, and the result then
        // stays empty.
        if (closedWith.toBool() && model->vendaAtualizada()) {
            SalesActionReturnStruct out;
            out.setActionType(schema::AvailableActionsInVenda::SearchClient);
            out.setUpdatedVenda(model->vendaAtualizada());
            result = std::move(out);
        }
        model->dispose();
        // Deletion waits for the event loop, so calls still running on the model can return first.
        model->deleteLater();
    }
    co_return result;
}

} // namespace pdv
