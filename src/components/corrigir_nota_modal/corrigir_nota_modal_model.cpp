/*
 * Holds the number and client with which a sale's note is corrected and hands them to the dialog's
 * callback on confirmation. Both start from the options given; the client can then be changed
 * through the nested choice model. A processing flag spans the callback, and closing is only
 * signalled, never done here.
 */
#include "components/corrigir_nota_modal/corrigir_nota_modal_model.h"

#include "app_kit/qml_action.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

#include <QPointer>

namespace pdv {

namespace {
const QString kCorrigirNotaTag = QStringLiteral("CORRIGIR_NOTA");
} // namespace

CorrigirNotaModalModel::CorrigirNotaModalModel(Options options, ActionFailureReporter &reporter, QObject *parent)
    : PageModel(parent), m_options(std::move(options)), m_reporter(reporter),
      m_numero(new TextFieldController(TextCapitalization::none, this)),
      m_clientes(new ClienteEscolhaModel(m_options.clientes, reporter, m_options.venda, this)) {
    if (m_options.numeroAtual) m_numero->setText(QString::number(*m_options.numeroAtual));
    // A client without a name is not carried over, so confirming without a choice passes no
    // client.
    if (m_options.venda.hasCliente() && !m_options.venda.cliente().nome().isEmpty()) {
        m_clientes->setCliente(m_options.venda.cliente());
    }
}

QCoro::QmlTask CorrigirNotaModalModel::confirmar() {
    return qmlAction(confirmarAsync(), kCorrigirNotaTag, &m_reporter);
}

void CorrigirNotaModalModel::fechar() { Q_EMIT closeRequested(); }

QCoro::Task<> CorrigirNotaModalModel::confirmarAsync() {
    if (m_processing) co_return;
    const QString texto = m_numero->text().trimmed();
    std::optional<int> numero;
    if (!texto.isEmpty()) {
        bool ok = false;
        const int lido = texto.toInt(&ok);
        // Text such as "12a" or a number beyond the range of int ends here, before the callback.
        // An empty field goes on with no number.
        if (!ok) co_return;
        numero = lido;
    }
    const std::optional<ClienteEntityStruct> cliente = m_clientes->cliente();
    setProcessing(true);
    QPointer<CorrigirNotaModalModel> self(this);
    // Taken before the wait, so a failure can be reported even if the modal is destroyed
    // meanwhile.
    ActionFailureReporter &reporter = m_reporter;
    const OnConfirm onConfirm = m_options.onConfirm;
    const QString vendaId = m_options.venda.id();
    if (onConfirm) {
        try {
            QCoro::Task<> corrigindo = onConfirm(vendaId, numero, cliente);
            co_await std::move(corrigindo);
        } catch (...) {
            const std::exception_ptr falha = std::current_exception();
            LogService::e(QStringLiteral("(%1): a correção da nota falhou").arg(kCorrigirNotaTag), falha);
            reporter.reportActionFailure(errorText(falha));
        }
    }
    // Reached after success and failure alike, so the modal can confirm again.
    if (self) setProcessing(false);
}

void CorrigirNotaModalModel::setProcessing(bool processing) {
    if (m_processing == processing) return;
    m_processing = processing;
    Q_EMIT processingChanged();
}

} // namespace pdv
