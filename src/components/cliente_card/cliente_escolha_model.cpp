/*
 * Keeps the client chosen in a dialog and turns it into the texts and blocks its card shows. A
 * change comes from a picker run over the sale or from an edit form, both supplied as asynchronous
 * callbacks, or from a removal. Picker and form results pass through take(), which stores the
 * client, signals the view and then runs the dialog's callback. One busy flag covers both
 * operations, so neither starts while the other is running.
 */
#include "components/cliente_card/cliente_escolha_model.h"

#include "app_kit/qml_action.h"
#include "components/cliente_card/cliente_card.h"
#include "core/shared/domain/documento_cpf_cnpj.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

#include <QPointer>
#include <QStringList>

namespace pdv {

namespace {
const QString kClienteEscolhaTag = QStringLiteral("CLIENTE_ESCOLHA");

// Adds the trimmed text, or nothing when it is blank, so a missing field leaves no stray separator
// once the parts are joined.
void appendClienteParte(QStringList &out, const QString &text) {
    if (!text.trimmed().isEmpty()) out << text.trimmed();
}
} // namespace

ClienteEscolhaModel::ClienteEscolhaModel(ClienteEscolhaServices services, ActionFailureReporter &reporter,
                                         std::optional<VendaEntityStruct> venda, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_reporter(reporter), m_venda(std::move(venda)) {}

// Signals the view but does not run m_onTaken, so a dialog can seed or clear the client without
// its own callback firing.
void ClienteEscolhaModel::setCliente(std::optional<ClienteEntityStruct> cliente) {
    m_cliente = std::move(cliente);
    Q_EMIT clienteChanged();
}

QString ClienteEscolhaModel::nome() const { return m_cliente ? m_cliente->nome() : QString(); }

QVariantList ClienteEscolhaModel::blocos() const { return m_cliente ? clienteCardBlocos(*m_cliente) : QVariantList(); }

QString ClienteEscolhaModel::documentos() const {
    if (!m_cliente) return {};
    QStringList linhas;
    if (!m_cliente->cpf().trimmed().isEmpty()) {
        linhas << QStringLiteral("CPF: ") + DocumentoCpfCnpj::fromDatabase(m_cliente->cpf()).formatted();
    }
    if (!m_cliente->cnpj().trimmed().isEmpty()) {
        linhas << QStringLiteral("CNPJ: ") + DocumentoCpfCnpj::fromDatabase(m_cliente->cnpj()).formatted();
    }
    return linhas.join(u'\n');
}

QString ClienteEscolhaModel::contato() const {
    if (!m_cliente) return {};
    QStringList partes;
    appendClienteParte(partes, m_cliente->telefone());
    appendClienteParte(partes, m_cliente->email());
    return partes.join(QStringLiteral(" • "));
}

QString ClienteEscolhaModel::endereco() const {
    if (!m_cliente || !m_cliente->hasEndereco()) return {};
    const EnderecoEntityStruct &e = m_cliente->endereco();
    QStringList partes;
    appendClienteParte(partes, e.rua());
    appendClienteParte(partes, e.numero());
    appendClienteParte(partes, e.bairro());
    // City and state are joined first, so a missing one leaves no slash and two missing ones add
    // nothing: "Rua A", "10", "Recife" and "PE" give "Rua A, 10, Recife/PE".
    QStringList local;
    appendClienteParte(local, e.cidade());
    appendClienteParte(local, e.estado());
    appendClienteParte(partes, local.join(u'/'));
    appendClienteParte(partes, e.cep());
    return partes.join(QStringLiteral(", "));
}

QCoro::QmlTask ClienteEscolhaModel::selecionar() { return qmlAction(selecionarAsync(), kClienteEscolhaTag, &m_reporter); }

QCoro::QmlTask ClienteEscolhaModel::editar() { return qmlAction(editarAsync(), kClienteEscolhaTag, &m_reporter); }

void ClienteEscolhaModel::remover() {
    setCliente(std::nullopt);
    Q_EMIT removed();
}

QCoro::Task<> ClienteEscolhaModel::selecionarAsync() {
    if (m_busy || !m_services.pesquisar) co_return;
    QPointer<ClienteEscolhaModel> self(this);
    // The callable and the sale are copied into the coroutine frame because the model, and its
    // members with it, may be destroyed during the wait.
    const auto pesquisar = m_services.pesquisar;
    const std::optional<VendaEntityStruct> venda = m_venda;
    setBusy(true);
    std::optional<SalesActionReturnStruct> escolha;
    std::exception_ptr falha;
    try {
        QCoro::Task<std::optional<SalesActionReturnStruct>> pesquisando = pesquisar(venda);
        escolha = co_await std::move(pesquisando);
    } catch (...) {
        // Kept for later, so success and failure go through the same check of self and the same
        // release of busy.
        falha = std::current_exception();
    }
    // Once the model is gone its members must not be touched, not even to report the failure.
    if (!self) co_return;
    setBusy(false);
    if (falha) {
        report(QStringLiteral("a busca de clientes falhou"), falha);
        co_return;
    }
    // A picker closed without an updated sale, or with a sale that has no client, leaves the
    // current client as it is.
    if (!escolha || !escolha->hasUpdatedVenda() || !escolha->updatedVenda().hasCliente()) co_return;
    const ClienteEntityStruct cliente = escolha->updatedVenda().cliente();
    if (cliente.nome().isEmpty()) co_return;
    // The picker already put the client on the sale: later picks and confirmations start from that sale.
    m_venda = escolha->updatedVenda();
    take(cliente);
}

QCoro::Task<> ClienteEscolhaModel::editarAsync() {
    // hasCliente() also protects the dereference of m_cliente below.
    if (m_busy || !hasCliente() || !m_services.editar) co_return;
    QPointer<ClienteEscolhaModel> self(this);
    const auto editar = m_services.editar;
    const ClienteEntityStruct atual = *m_cliente;
    setBusy(true);
    std::optional<ClienteEntityStruct> salvo;
    std::exception_ptr falha;
    try {
        QCoro::Task<std::optional<ClienteEntityStruct>> editando = editar(atual);
        salvo = co_await std::move(editando);
    } catch (...) {
        falha = std::current_exception();
    }
    if (!self) co_return;
    setBusy(false);
    if (falha) {
        report(QStringLiteral("o cadastro do cliente falhou"), falha);
        co_return;
    }
    // A form left without saving gives no client, and the current one stays.
    if (salvo) take(*salvo);
}

void ClienteEscolhaModel::take(const ClienteEntityStruct &cliente) {
    setCliente(cliente);
    if (m_onTaken) m_onTaken(cliente);
}

// Signals only on a real change, so repeated calls with the same value do not wake the bindings.
void ClienteEscolhaModel::setBusy(bool busy) {
    if (m_busy == busy) return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void ClienteEscolhaModel::report(const QString &what, const std::exception_ptr &failure) {
    LogService::e(QStringLiteral("(%1): %2").arg(kClienteEscolhaTag, what), failure);
    m_reporter.reportActionFailure(errorText(failure));
}

} // namespace pdv
