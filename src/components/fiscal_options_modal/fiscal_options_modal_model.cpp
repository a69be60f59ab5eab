/*
 * Lets the user choose how a sale is finished, and stores the linked CPF/CNPJ before that choice
 * goes on. A tap passes the range check in selecionarIndexAsync, then selecionarAsync validates
 * and stores the document and only afterwards awaits the opener's continuation. Leaving the field
 * stores the document as well, but quietly. Both paths share the document controller's busy flag,
 * which turns away a second operation while one is running.
 */
#include "components/fiscal_options_modal/fiscal_options_modal_model.h"

#include "app_kit/qml_action.h"
#include "core/shared/cache/tovra_app_state.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "ui/overlays/notifier.h"

#include <QPointer>
#include <QVariantMap>

namespace pdv {

namespace {
const QString kFiscalOptionsTag = QStringLiteral("FISCAL_OPTIONS");

QVariantMap fiscalOptionEntry(const QString &titulo, const QString &subtitulo, const QString &icone, FiscalOption valor) {
    return {{QStringLiteral("titulo"), titulo},
            {QStringLiteral("subtitulo"), subtitulo},
            {QStringLiteral("icone"), icone},
            {QStringLiteral("opcao"), int(valor)}};
}

// The reporter outlives the dialog: a continuation that closed it still has its failure shown.
void reportFiscalOptionsFailure(ActionFailureReporter &reporter, const QString &what, const std::exception_ptr &failure) {
    LogService::e(QStringLiteral("(%1): %2").arg(kFiscalOptionsTag, what), failure);
    reporter.reportActionFailure(errorText(failure));
}
} // namespace

// The options are moved into m_options, so the body must read the document from the member and not
// from the emptied parameter.
FiscalOptionsModalModel::FiscalOptionsModalModel(Options options, bool fiscalAtivo, Notifier &notifier,
                                                 ActionFailureReporter &reporter, QObject *parent)
    : PageModel(parent), m_options(std::move(options)), m_fiscalAtivo(fiscalAtivo), m_notifier(notifier),
      m_reporter(reporter), m_documento(new DocumentoCpfCnpjInteractionController(this)) {
    // The change callback is empty because the views follow the signals; busy() reads the
    // controller's flag, so its signal is relayed as this model's own.
    m_documento->initialize(m_options.documento, [] {});
    connect(m_documento, &DocumentoCpfCnpjInteractionController::busyChanged, this,
            &FiscalOptionsModalModel::busyChanged);
}

// The mode is read here once and stored, so a later change of the app state does not alter the
// options of an open dialog.
FiscalOptionsModalModel::FiscalOptionsModalModel(Options options, Notifier &notifier, ActionFailureReporter &reporter,
                                                 QObject *parent)
    : FiscalOptionsModalModel(std::move(options), TovraAppState::isFiscalAtivo(), notifier, reporter, parent) {}

QVariantList FiscalOptionsModalModel::opcoes() const {
    QVariantList out{fiscalOptionEntry(QStringLiteral("Não Imprimir"), QStringLiteral("O comprovante não será impresso"),
                           QStringLiteral("printer-off"), FiscalOption::naoImprimir),
                     fiscalOptionEntry(QStringLiteral("Imprimir"), QStringLiteral("O comprovante será impresso"),
                           QStringLiteral("printer"), FiscalOption::imprimir)};
    // selecionarAsync repeats this condition, so the option is refused without the fiscal mode
    // even if a view sends it.
    if (m_fiscalAtivo) {
        out << fiscalOptionEntry(QStringLiteral("Enviar para NFe"), QStringLiteral("Nota Fiscal Modelo (55) A4"),
                     QStringLiteral("receipt-text-outline"), FiscalOption::enviarNfe);
    }
    return out;
}

void FiscalOptionsModalModel::dispose() {
    // The controller drops its callbacks here but lives on as a child object until the model is
    // destroyed.
    m_documento->dispose();
    PageModel::dispose();
}

QCoro::QmlTask FiscalOptionsModalModel::selecionar(int opcao) {
    return qmlAction(selecionarIndexAsync(opcao), kFiscalOptionsTag, &m_reporter);
}

QCoro::Task<> FiscalOptionsModalModel::selecionarIndexAsync(int opcao) {
    // The view hands the option over as a number: anything but the three is dropped.
    if (opcao < int(FiscalOption::naoImprimir) || opcao > int(FiscalOption::imprimir)) co_return;
    QCoro::Task<> selecionando = selecionarAsync(static_cast<FiscalOption>(opcao));
    co_await std::move(selecionando);
}

// Nobody awaits a focus loss, so the task is detached and the view goes on at once.
void FiscalOptionsModalModel::focoPerdido() { detach(focoPerdidoAsync(), kFiscalOptionsTag); }

void FiscalOptionsModalModel::fechar() { Q_EMIT closeRequested(); }

QCoro::Task<> FiscalOptionsModalModel::focoPerdidoAsync() {
    // A store already running has taken its text; a second one would share the same busy flag.
    if (busy()) co_return;
    try {
        // The answer is ignored, yet an invalid document still leaves its message under the field,
        // because the validation sets it there.
        QCoro::Task<bool> storing = m_documento->validateAndPersistIfNeeded(true, m_options.persist);
        (void)co_await std::move(storing);
    } catch (const std::exception &e) {
        // A log entry is enough here: choosing an option stores the field again, and a failure
        // then reaches the error sheet.
        LogService::w(QStringLiteral("(%1): documento não foi salvo ao sair do campo: %2")
                          .arg(kFiscalOptionsTag, errorText(e)));
    }
}

QCoro::Task<> FiscalOptionsModalModel::selecionarAsync(FiscalOption opcao) {
    // The buttons are disabled while the document is being stored; a tap that slips through is dropped.
    if (busy()) co_return;
    if (opcao == FiscalOption::enviarNfe && !m_fiscalAtivo) co_return;
    // Members may be touched after an await only while this pointer is set; the locals below serve
    // the steps that can outlast the model.
    QPointer<FiscalOptionsModalModel> self(this);
    // The opener closes the dialog, and may release this model, from its continuation.
    const auto onOptionSelected = m_options.onOptionSelected;
    Notifier &notifier = m_notifier;
    ActionFailureReporter &reporter = m_reporter;
    bool valido = false;
    try {
        // Here persist receives false, while a focus loss passes true, so the opener can tell the
        // two stores apart.
        QCoro::Task<bool> storing = m_documento->validateAndPersistIfNeeded(false, m_options.persist);
        valido = co_await std::move(storing);
    } catch (...) {
        // A failed store ends the choice: the continuation does not run, and the dialog stays open
        // for another try.
        reportFiscalOptionsFailure(reporter, QStringLiteral("o documento não foi salvo"), std::current_exception());
        co_return;
    }
    // If the dialog went away during the store, the sale is not continued on its behalf.
    if (!self) co_return;
    // An empty field does not count as invalid by itself: without a persist it gives true, and
    // with one the store's answer decides.
    if (!valido) {
        QCoro::Task<> aviso = notifier.notifyUntilClosed(
            QStringLiteral("Informe um CPF/CNPJ válido antes de finalizar."), QStringLiteral("Atenção"),
            schema::TiposDeNotificacao::error, std::nullopt, Notifier::defaultHeight);
        co_await std::move(aviso);
        co_return;
    }
    if (!onOptionSelected) co_return;
    try {
        // The model may be gone once this returns, so the handler below uses only the local
        // reporter.
        QCoro::Task<> continuing = onOptionSelected(opcao);
        co_await std::move(continuing);
    } catch (...) {
        reportFiscalOptionsFailure(reporter, QStringLiteral("a finalização falhou"), std::current_exception());
    }
}

} // namespace pdv
