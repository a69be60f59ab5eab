/*
 * Turns ticket blocks into ESC/POS bytes and delivers them over a link. The block methods only
 * work on m_builder and hand the bytes back, so they need no connection, while sendPrint needs a
 * connect that succeeded. The destructor, a reconnect and dispose() all end the link through
 * close(). Waits are LinkStep awaits that resume from the event loop, so a close during one
 * finishes before the waiting code goes on.
 */
#include "core/print/infra/drivers/net_work_printer.h"

#include "core/print/infra/drivers/thermal_footer_branding_builder.h"
#include "core/print/infra/escpos/escpos_flex_table.h"
#include "shared/errors/errors.h"
#include "shared/helpers/is_local_ip.h"
#include "shared/log/log_service.h"

#include <QImage>

namespace pdv {

// Each size is cut on its own: height 3 with width 1 gives 2 and 1.
PrintStyle clampToNetworkSizes(PrintStyle style) {
    style.height = std::min(style.height, 2);
    style.width = std::min(style.width, 2);
    return style;
}

NetWorkPrinter::NetWorkPrinter(EthernetConnection address, Scheduler &scheduler, PrinterLinkFactory links)
    : m_address(std::move(address)), m_scheduler(scheduler), m_links(std::move(links)) {}

NetWorkPrinter::~NetWorkPrinter() { close(); }

QCoro::Task<> NetWorkPrinter::connect() {
    // A repeated connect drops the former link first, then starts with a fresh builder, so no
    // style state carries over.
    close();
    m_builder = EscPosBuilder(PaperWidth::mm80);
    m_link = m_links();
    PrinterLink *link = m_link.get();
    const QString host = m_address.ip;
    const auto port = quint16(m_address.porta);
    const auto openLink = [link, host, port](PrinterLink::Done done) { link->open(host, port, std::move(done)); };
    bool reached = true;
    try {
        LinkStep opened(openLink);
        co_await opened;
    } catch (const PdvError &) {
        // The link's error text is dropped here: a failed open and a dispose midway both end as
        // the same PrinterOff.
        reached = false;
    }
    // A dispose while it opened took the link away: the driver stays closed.
    if (!reached || m_link.get() != link) throw PrinterOff(QStringLiteral("Unkown"));
    // Set only after the open succeeded: m_link is non-null before that, so sendPrint can't go by
    // the pointer alone.
    m_open = true;
    // Whatever the last job left set on the printer is undone before the first ticket.
    m_link->queue(m_builder.reset());
}

QByteArray NetWorkPrinter::createNewPrinting() { return m_builder.reset(); }

QByteArray NetWorkPrinter::addText(const PrintStyle &style, const QString &text) {
    QByteArray out;
    appendText(out, style, text);
    return out;
}

void NetWorkPrinter::appendText(QByteArray &out, const PrintStyle &style, const QString &text) {
    // The reset first: it changes the builder's style before the line is built.
    m_builder.appendReset(out);
    m_builder.appendText(out, text, clampToNetworkSizes(style));
}

QByteArray NetWorkPrinter::addRow(const std::vector<FlexCol> &columns) {
    QByteArray out;
    appendRowOf(out, columns);
    return out;
}

void NetWorkPrinter::appendRow(QByteArray &out, std::initializer_list<FlexCol> columns) {
    appendRowOf(out, std::span<const FlexCol>(columns.begin(), columns.size()));
}

// Shared by addRow and appendRow; with no columns, only the reset is appended.
void NetWorkPrinter::appendRowOf(QByteArray &out, std::span<const FlexCol> columns) {
    m_builder.appendReset(out);
    // A row prints in its first column's style; only that one needs its sizes cut.
    if (!columns.empty()) EscPosFlexTable(m_builder).appendRow(out, columns, clampToNetworkSizes(columns.front().styles));
}

QByteArray NetWorkPrinter::addDivider() { return m_builder.divider(); }

void NetWorkPrinter::appendDivider(QByteArray &out) { m_builder.appendDivider(out); }

QByteArray NetWorkPrinter::addSkipLines(int count) { return m_builder.feed(count); }

QByteArray NetWorkPrinter::addQrCode(const QString &data) {
    return m_builder.feed(1) + m_builder.qrCode(data) + m_builder.feed(1);
}

QByteArray NetWorkPrinter::addImage(const QByteArray &imageBytes) {
    const QImage image = QImage::fromData(imageBytes);
    // fromData gives a null image for empty or undecodable bytes, so both stop here before the
    // builder sees them.
    if (image.isNull()) throw ValidationDomainError(QStringLiteral("Invalid image bytes for thermal printer"));
    return m_builder.rasterImage(image);
}

QCoro::Task<QByteArray> NetWorkPrinter::addBrandingFooterLine() {
    const QByteArray png = co_await buildBrandedLine1Png(PaperWidth::mm80);
    const QByteArray out = addImage(png);
    co_return out;
}

QByteArray NetWorkPrinter::addCutPaper() { return m_builder.cut(); }

QCoro::Task<> NetWorkPrinter::sendPrint(QByteArray bytes) {
    if (!m_link || !m_open) {
        const StateError error(QStringLiteral("Printer not initialized. Call init() first."));
        LogService::e(QStringLiteral("Erro ao enviar impressão: ") + errorText(error));
        throw error;
    }
    // Leave the double-byte character mode before the ticket, whatever state the printer is in.
    const QByteArray payload = QByteArrayLiteral("\x1C.") + bytes;
    PrinterLink *link = m_link.get();
    const auto writePayload = [link, payload](PrinterLink::Done done) { link->write(payload, std::move(done)); };
    std::exception_ptr failure;
    bool inTime = true;
    try {
        // The step holds nothing of the driver, so a write still pending at the limit may end after it.
        LinkStep written(writePayload, &m_scheduler, kSendLimit);
        // False means the limit ran out first; a broken link throws instead. If the link took the
        // whole payload while the step was being made, the await doesn't suspend and no timer
        // starts.
        inTime = co_await written;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        LogService::e(QStringLiteral("Erro ao enviar impressão: ") + errorText(failure));
        std::rethrow_exception(failure);
    }
    // The link stays open after a timeout and the bytes may still go out, so this error doesn't
    // prove that nothing was printed.
    if (!inTime) {
        LogService::e(QStringLiteral("Timeout ao tentar enviar impressão para %1:%2 (3s).").arg(m_address.ip).arg(m_address.porta));
        throw TimeoutError(QStringLiteral("Tempo limite atingido ao tentar enviar impressão."));
    }
}

bool NetWorkPrinter::isLocalConnection() const { return isLocalIp(m_address.ip); }

QCoro::Task<> NetWorkPrinter::dispose() {
    close();
    co_return;
}

// Harmless to repeat, as a null link is skipped. The link is closed before its release so that a
// pending open or write ends with a failure; the coroutine waiting on it resumes later, after
// m_link was reset.
void NetWorkPrinter::close() {
    m_open = false;
    if (m_link) m_link->close();
    m_link.reset();
}

} // namespace pdv
