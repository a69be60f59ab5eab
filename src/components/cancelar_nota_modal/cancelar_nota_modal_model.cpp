/*
 * Checks the sale and the typed justification, then awaits the caller's continuation with both.
 * The sale is checked first, so a missing one is reported even when the text is empty too. The
 * processing flag is held from the end of the checks until the continuation finishes or fails.
 * Finishing does not ask for the dialog to close; only fechar emits that signal.
 */
#include "components/cancelar_nota_modal/cancelar_nota_modal_model.h"

#include "app_kit/qml_action.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

#include <QPointer>

namespace pdv {

namespace {
const QString kCancelarNotaTag = QStringLiteral("CANCELAR_NOTA");
} // namespace

CancelarNotaModalModel::CancelarNotaModalModel(OnConfirm onConfirm, std::optional<VendaEntityStruct> venda,
                                               ActionFailureReporter &reporter, QObject *parent)
    : PageModel(parent), m_onConfirm(std::move(onConfirm)), m_venda(std::move(venda)), m_reporter(reporter),
      m_justificativa(new TextFieldController(TextCapitalization::none, this)) {
    // Any edit of the text removes the message of the last refusal.
    connect(m_justificativa, &TextFieldController::textChanged, this, [this] { setErrorText({}); });
}

QCoro::QmlTask CancelarNotaModalModel::confirmar() {
    return qmlAction(confirmarAsync(), kCancelarNotaTag, &m_reporter);
}

void CancelarNotaModalModel::fechar() { Q_EMIT closeRequested(); }

QCoro::Task<> CancelarNotaModalModel::confirmarAsync() {
    // A second confirmation while the first is still awaited is ignored, so the continuation is
    // not run twice at once.
    if (m_processing) co_return;
    const QString texto = m_justificativa->text().trimmed();
    if (!m_venda || m_venda->id().isEmpty()) {
        setErrorText(QStringLiteral("Venda não encontrada"));
        co_return;
    }
    if (texto.isEmpty()) {
        setErrorText(QStringLiteral("Justificativa é obrigatória"));
        co_return;
    }
    setErrorText({});
    setProcessing(true);
    // The model may be destroyed while the continuation is awaited. What is needed afterwards is
    // therefore held in the coroutine's own locals: a guarded pointer, the reporter, and copies of
    // the callback and the id.
    QPointer<CancelarNotaModalModel> self(this);
    ActionFailureReporter &reporter = m_reporter;
    const OnConfirm onConfirm = m_onConfirm;
    const QString vendaId = m_venda->id();
    if (onConfirm) {
        try {
            QCoro::Task<> cancelando = onConfirm(vendaId, texto);
            co_await std::move(cancelando);
        } catch (...) {
            const std::exception_ptr falha = std::current_exception();
            LogService::e(QStringLiteral("(%1): o cancelamento da nota falhou").arg(kCancelarNotaTag), falha);
            reporter.reportActionFailure(pdv::errorText(falha));
        }
    }
    // Reached after success and failure alike, since the catch swallows the exception; skipped
    // when the model is gone.
    if (self) setProcessing(false);
}

void CancelarNotaModalModel::setErrorText(const QString &text) {
    if (m_errorText == text) return;
    m_errorText = text;
    Q_EMIT errorTextChanged();
}

void CancelarNotaModalModel::setProcessing(bool processing) {
    if (m_processing == processing) return;
    m_processing = processing;
    Q_EMIT processingChanged();
}

} // namespace pdv
