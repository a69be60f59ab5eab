/*
 * Prints through the system's spooler: the add methods turn ticket parts into ESC/POS bytes, the
 * caller joins them, and sendPrint submits the result as one raw job. The methods share one
 * builder, which remembers the style the printer is in, so parts must be sent in the order they
 * were built. Spooler errors in connect and sendPrint are logged and become PrinterOff.
 */
#include "core/print/infra/drivers/windows_raw_printer.h"

#include "core/print/infra/drivers/thermal_footer_branding_builder.h"
#include "core/print/infra/escpos/escpos_flex_table.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

#include <QImage>

namespace pdv {

WindowsRawPrinter::WindowsRawPrinter(QString printerName, std::shared_ptr<SpoolerBackend> spooler)
    : m_printerName(std::move(printerName)), m_spooler(std::move(spooler)) {}

QCoro::Task<> WindowsRawPrinter::connect() {
    // A new builder forgets the style left by an earlier ticket.
    m_builder = EscPosBuilder(PaperWidth::mm80);
    if (!m_spooler) throw PrinterOff(m_printerName);
    // Held by the frame, so a driver released while the spooler answers isn't needed to stay alive.
    const std::shared_ptr<SpoolerBackend> spooler = m_spooler;
    const QString name = m_printerName;
    std::exception_ptr failure;
    try {
        co_await spooler->checkPrinter(name);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        LogService::w(QStringLiteral("WindowsRawPrinter: impressora \"%1\" indisponível: %2").arg(name, errorText(failure)));
        // The provider's get turns this type into an off driver; any other exception would be
        // rethrown to its caller.
        throw PrinterOff(name);
    }
    setStatus(StatusThermalPrinter::on);
}

QByteArray WindowsRawPrinter::createNewPrinting() { return m_builder.reset(); }

QByteArray WindowsRawPrinter::addText(const PrintStyle &style, const QString &text) {
    // Two statements: the reset must change the builder's style before the line is built.
    QByteArray out = m_builder.reset();
    return out + m_builder.text(text, style);
}

QByteArray WindowsRawPrinter::addRow(const std::vector<FlexCol> &columns) {
    // Reset first, as in addText: the table writes through the same builder and sends only what
    // differs from its style.
    QByteArray out = m_builder.reset();
    EscPosFlexTable table(m_builder);
    return out + table.addRow(columns);
}

// No reset here: after a bold line the builder itself sends the command that turns bold off.
QByteArray WindowsRawPrinter::addDivider() { return m_builder.divider(); }

QByteArray WindowsRawPrinter::addSkipLines(int count) { return m_builder.feed(count); }

QByteArray WindowsRawPrinter::addQrCode(const QString &data) {
    // The feeds don't touch the builder's style, so the order in which the three operands are
    // evaluated doesn't matter. The style stays centred afterwards.
    return m_builder.feed(1) + m_builder.qrCode(data) + m_builder.feed(1);
}

QByteArray WindowsRawPrinter::addImage(const QByteArray &imageBytes) {
    const QImage image = QImage::fromData(imageBytes);
    if (image.isNull()) return {};
    // The height follows in proportion. 550 dots take 69 bytes a row, the last two bits being
    // white padding.
    return m_builder.rasterImage(image.scaledToWidth(kImageWidth, Qt::SmoothTransformation));
}

QCoro::Task<QByteArray> WindowsRawPrinter::addBrandingFooterLine() {
    // Drawn 576 dots wide, then narrowed to 550 by addImage like any other picture.
    const QByteArray png = co_await buildBrandedLine1Png(PaperWidth::mm80);
    const QByteArray out = addImage(png);
    co_return out;
}

QByteArray WindowsRawPrinter::addCutPaper() { return m_builder.cut(); }

QCoro::Task<> WindowsRawPrinter::sendPrint(QByteArray bytes) {
    // Tested before the spooler, so an empty ticket succeeds even without one.
    if (bytes.isEmpty()) co_return;
    const QString name = m_printerName;
    if (!m_spooler) {
        LogService::e(QStringLiteral("WindowsRawPrinter: erro ao enviar para \"%1\": nenhum spooler disponível").arg(name));
        throw PrinterOff(name);
    }
    const std::shared_ptr<SpoolerBackend> spooler = m_spooler;
    std::exception_ptr failure;
    try {
        co_await spooler->submitRaw(name, bytes, kJobName);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        LogService::e(QStringLiteral("WindowsRawPrinter: erro ao enviar para \"%1\": %2").arg(name, errorText(failure)));
        throw PrinterOff(name);
    }
}

// Nothing to close, so calling it repeatedly, or after a failed connect, does no harm.
QCoro::Task<> WindowsRawPrinter::dispose() { co_return; }

} // namespace pdv
