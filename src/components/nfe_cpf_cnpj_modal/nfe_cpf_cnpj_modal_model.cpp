/*
 * Confirms the client of an NF-e in two awaited stages: the client is first put on the sale, then
 * the opener's continuation runs with the document's digits, the client and the updated sale. The
 * client picker feeds the document field through callbacks set in the constructor. The processing
 * flag spans both stages and blocks a second confirmation. A failure in the first stage ends in
 * the error text with the dialog still open, while one in the continuation goes to the reporter.
 */
#include "components/nfe_cpf_cnpj_modal/nfe_cpf_cnpj_modal_model.h"

#include "app_kit/actions/venda_set_cliente_action.h"
#include "app_kit/qml_action.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

#include <QPointer>

namespace pdv {

namespace {
const QString kNfeCpfCnpjTag = QStringLiteral("NFE_CPF_CNPJ");

// Keeps ASCII 0 to 9 alone, so "123.456.789-00" gives "12345678900"; digits of other scripts are
// dropped too, which QChar::isDigit would let through.
QString onlyDigits(const QString &text) {
    QString out;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') out += c;
    }
    return out;
}
} // namespace

NfeCpfCnpjModalModel::SetClienteNaVenda NfeCpfCnpjModalModel::vendaSetCliente(const Clock &clock) {
    return [&clock](VendaEntityStruct venda, std::optional<ClienteEntityStruct> cliente) {
        return vendaSetClienteAction(clock, std::move(venda), std::move(cliente));
    };
}

NfeCpfCnpjModalModel::NfeCpfCnpjModalModel(Options options, ActionFailureReporter &reporter, QObject *parent)
    : PageModel(parent), m_options(std::move(options)), m_reporter(reporter),
      m_clientes(new ClienteEscolhaModel(m_options.clientes, reporter, m_options.venda, this)),
      m_documento(new TextFieldController(TextCapitalization::none, this)) {
    if (m_options.venda) {
        // A sale without a client hands the picker an empty record, which has no id and is
        // therefore refused by confirmarAsync.
        const ClienteEntityStruct cliente =
            m_options.venda->hasCliente() ? m_options.venda->cliente() : ClienteEntityStruct();
        m_clientes->setCliente(cliente);
        takeDocumento(cliente);
    }
    m_clientes->setOnTaken([this](const ClienteEntityStruct &cliente) {
        setErrorText({});
        takeDocumento(cliente);
    });
    connect(m_clientes, &ClienteEscolhaModel::removed, this, [this] { m_documento->setText({}); });
}

void NfeCpfCnpjModalModel::takeDocumento(const ClienteEntityStruct &cliente) {
    if (!cliente.cnpj().isEmpty()) {
        m_documento->setText(cliente.cnpj());
    } else if (!cliente.cpf().isEmpty()) {
        m_documento->setText(cliente.cpf());
    }
}

QCoro::QmlTask NfeCpfCnpjModalModel::confirmar() { return qmlAction(confirmarAsync(), kNfeCpfCnpjTag, &m_reporter); }

void NfeCpfCnpjModalModel::fechar() { Q_EMIT closeRequested(); }

QCoro::Task<> NfeCpfCnpjModalModel::confirmarAsync() {
    if (m_processing) co_return;
    const std::optional<ClienteEntityStruct> escolhido = m_clientes->cliente();
    // Both forms of "nobody chosen" are refused before processing is raised: no record at all, and
    // a record without an id.
    if (!escolhido || escolhido->id().isEmpty()) {
        setErrorText(QStringLiteral("Selecione um cliente para enviar a venda para NFe."));
        co_return;
    }
    const ClienteEntityStruct cliente = *escolhido;
    setErrorText({});
    setProcessing(true);
    // Turns null if the model is destroyed during a wait; members may be touched after a co_await
    // only once it has been tested.
    QPointer<NfeCpfCnpjModalModel> self(this);
    ActionFailureReporter &reporter = m_reporter;
    // The continuation closes the dialog and may release this model: what it needs is copied first.
    const OnConfirm onConfirm = m_options.onConfirm;
    const QString digitos = onlyDigits(m_documento->text());
    std::optional<VendaEntityStruct> atualizada;
    if (m_options.venda) {
        QString recusa;
        try {
            // Thrown inside the try so that a missing setCliente is logged and shown just like one
            // that failed.
            if (!m_options.setCliente) throw ValidationDomainError(QStringLiteral("Não foi possível vincular o cliente à venda."));
            // The local copy keeps the callable and its captures alive for the whole wait, even if
            // m_options goes away with the model.
            const auto setCliente = m_options.setCliente;
            const VendaEntityStruct venda = *m_options.venda;
            QCoro::Task<VendaEntityStruct> vinculando = setCliente(venda, cliente);
            atualizada = co_await std::move(vinculando);
        } catch (const std::exception &e) {
            LogService::e(QStringLiteral("(%1): cliente não foi vinculado à venda").arg(kNfeCpfCnpjTag), e);
            recusa = pdv::errorText(e);
            // An empty recusa means success below, so an exception without text needs this one;
            // otherwise the continuation would run with no updated sale.
            if (recusa.isEmpty()) recusa = QStringLiteral("Não foi possível vincular o cliente à venda.");
        }
        if (!self) co_return;
        if (!recusa.isEmpty()) {
            setErrorText(recusa);
            setProcessing(false);
            co_return;
        }
    }
    if (onConfirm) {
        try {
            QCoro::Task<> confirmando = onConfirm(digitos, cliente, atualizada);
            co_await std::move(confirmando);
        } catch (...) {
            const std::exception_ptr falha = std::current_exception();
            LogService::e(QStringLiteral("(%1): a emissão da NFe falhou").arg(kNfeCpfCnpjTag), falha);
            reporter.reportActionFailure(pdv::errorText(falha));
        }
    }
    // By now the continuation may have closed the dialog and released the model.
    if (self) setProcessing(false);
}

void NfeCpfCnpjModalModel::setProcessing(bool processing) {
    if (m_processing == processing) return;
    m_processing = processing;
    Q_EMIT processingChanged();
}

void NfeCpfCnpjModalModel::setErrorText(const QString &text) {
    if (m_errorText == text) return;
    m_errorText = text;
    Q_EMIT errorTextChanged();
}

} // namespace pdv
