/*
 * Flips one printer's switch at once and takes the flip back if the call fails. alternar() starts
 * alternarAsync() without waiting for it. setImpressora() has to come first, because the call
 * sends the id it kept.
 */
#include "pages/configurar/impressoras/printer_item_model.h"

#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "ui/overlays/notifier.h"

#include <QPointer>

namespace pdv {

namespace {
const QString kPrinterItemTag = QStringLiteral("IMPRESSORAS");
} // namespace

const QString PrinterItemModel::falhaAoAlternar = QStringLiteral(
    "Não foi possível alterar o status da impressora. Verifique sua conexão e tente novamente.");

PrinterItemModel::PrinterItemModel(PrinterItemServices services, QObject *parent)
    : PageModel(parent), m_services(std::move(services)) {}

void PrinterItemModel::setImpressora(const ImpressoraEntityStruct &impressora) {
    m_impressora = impressora;
    // A reload refreshes the printer's data but leaves the switch alone, so it cannot overwrite a
    // flip whose answer is still pending.
    if (m_bound) return;
    m_bound = true;
    setAtivo(impressora.ativo());
}

void PrinterItemModel::setAtivo(bool ativo) {
    if (m_ativo == ativo) return;
    m_ativo = ativo;
    Q_EMIT ativoChanged();
}

void PrinterItemModel::alternar(bool ativo) { detach(alternarAsync(ativo), kPrinterItemTag); }

QCoro::Task<> PrinterItemModel::alternarAsync(bool ativo) {
    QPointer<PrinterItemModel> self(this);
    setAtivo(ativo);
    bool aceito = false;
    QString falha;
    try {
        // Inside the try, so that an exception here also undoes the flip and shows the notice.
        m_terminalId = m_services.actions.terminalId();
        ToggleCall::Args args{.id = m_impressora.id(),
                              .terminalId = m_terminalId,
                              .ativo = ativo,
                              .authToken = m_services.authToken ? m_services.authToken() : QString(),
                              .baseurl = m_services.backOfficeUrl};
        QCoro::Task<ApiCallResponse> sending = m_services.actions.toggle(std::move(args));
        const ApiCallResponse answer = co_await std::move(sending);
        aceito = answer.succeeded();
        if (!aceito) falha = QStringLiteral("status %1").arg(answer.statusCode());
    } catch (const std::exception &e) {
        falha = errorText(e);
    }
    // Success needs no further step, as the switch already shows the new value.
    if (!self || aceito) co_return;
    LogService::w(QStringLiteral("(IMPRESSORAS): a impressora ") + m_impressora.id() +
                  QStringLiteral(" não mudou de status: ") + falha);
    // A later flip that is still under way owns the switch now.
    if (m_ativo == ativo) setAtivo(!ativo);
    // The operator gets the fixed text; the status or exception text goes to the log.
    QCoro::Task<> sheet = m_services.notifier.notifyUntilClosed(falhaAoAlternar, QStringLiteral("Erro"),
                                                                schema::TiposDeNotificacao::error);
    co_await std::move(sheet);
}

} // namespace pdv
