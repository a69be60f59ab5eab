/*
 * Offers a fixed menu of fiscal note actions and passes the chosen one to the opener's
 * continuation. A tap arrives as a number, is range-checked in acionarIndexAsync and goes on to
 * acionarAsync, which awaits the continuation and reports its failure. The model changes nothing
 * on the note itself, and closing is only a signal that the dialog's owner acts on.
 */
#include "components/fiscal_actions_modal/fiscal_actions_modal_model.h"

#include "app_kit/qml_action.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

#include <QVariantMap>

namespace pdv {

namespace {
const QString kFiscalActionsTag = QStringLiteral("FISCAL_ACTIONS");

// Titles are UTF-16 literals because they carry accents; the colour and icon names are plain
// ASCII, so Latin-1 conversion is enough.
QVariantMap fiscalActionEntry(const char16_t *titulo, const char16_t *subtitulo, bool chevron, const char *cor,
                              const char *icone, FiscalAction acao) {
    return {{QStringLiteral("titulo"), QString::fromUtf16(titulo)},
            {QStringLiteral("subtitulo"), QString::fromUtf16(subtitulo)},
            {QStringLiteral("chevron"), chevron},
            {QStringLiteral("cor"), QString::fromLatin1(cor)},
            {QStringLiteral("icone"), QString::fromLatin1(icone)},
            {QStringLiteral("acao"), int(acao)}};
}
} // namespace

FiscalActionsModalModel::FiscalActionsModalModel(OnAction onAction, ActionFailureReporter &reporter, QObject *parent)
    : PageModel(parent), m_onAction(std::move(onAction)), m_reporter(reporter) {}

QVariantList FiscalActionsModalModel::acoes() {
    return {fiscalActionEntry(u"Cancelar Nota Fiscal", u"Cancelar nota fiscal emitida", false, "error", "close-circle",
                              FiscalAction::cancelarNotaFiscal),
            fiscalActionEntry(u"Corrigir Nota", u"Alterar número NFCe ou CPF/CNPJ", true, "warning",
                              "receipt-text-outline", FiscalAction::corrigirNota),
            fiscalActionEntry(u"Imprimir NFCe", u"Reimprimir nota fiscal do consumidor", true, "primary", "printer",
                              FiscalAction::imprimirNfce)};
}

QCoro::QmlTask FiscalActionsModalModel::acionar(int acao) {
    return qmlAction(acionarIndexAsync(acao), kFiscalActionsTag, &m_reporter);
}

// The enum runs from 0 to 2, so -1 and 3 are dropped before the cast. An action added after
// imprimirNfce needs the upper bound moved too.
QCoro::Task<> FiscalActionsModalModel::acionarIndexAsync(int acao) {
    // The view hands the action over as a number: anything but the three is dropped.
    if (acao < int(FiscalAction::cancelarNotaFiscal) || acao > int(FiscalAction::imprimirNfce)) co_return;
    QCoro::Task<> acionando = acionarAsync(static_cast<FiscalAction>(acao));
    co_await std::move(acionando);
}

void FiscalActionsModalModel::fechar() { Q_EMIT closeRequested(); }

QCoro::Task<> FiscalActionsModalModel::acionarAsync(FiscalAction acao) {
    if (!m_onAction) co_return;
    // The continuation closes the dialog and may release this model, so a local copy keeps the
    // callable and its captures alive, and no member is read after the await.
    const OnAction onAction = m_onAction;
    ActionFailureReporter &reporter = m_reporter;
    try {
        // Called inside the try, so a throw while starting the action is reported like one raised
        // during the await.
        QCoro::Task<> acionando = onAction(acao);
        co_await std::move(acionando);
    } catch (...) {
        const std::exception_ptr falha = std::current_exception();
        LogService::e(QStringLiteral("(%1): a ação da nota falhou").arg(kFiscalActionsTag), falha);
        reporter.reportActionFailure(errorText(falha));
    }
}

} // namespace pdv
