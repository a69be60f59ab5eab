#pragma once

#include "core/print/domain/flex_table/base_flex_table.h"
#include "core/print/domain/print_style.h"

#include <QByteArray>
#include <QString>
#include <qcorotask.h>

#include <initializer_list>
#include <vector>

namespace pdv {

/// Whether a driver can print: `unkown` until its connect says otherwise (a network driver stays so once
/// connected, which counts as ready).
enum class StatusThermalPrinter { on, off, unkown };

/// "StatusThermalPrinter." and the value's name.
[[nodiscard]] QString toString(StatusThermalPrinter status);

/// The one interface every ticket is assembled and sent through; the layouts never learn which printer
/// is behind it. The building operations return their bytes and send nothing; one ticket is one byte list
/// (createNewPrinting, the blocks, addCutPaper) handed to sendPrint once.
class ThermalPrinter {
public:
    virtual ~ThermalPrinter() = default;

    /// Opens or checks the path to the printer. An unreachable printer: PrinterOff.
    [[nodiscard]] virtual QCoro::Task<> connect() = 0;
    /// A new ticket: the reset command.
    [[nodiscard]] virtual QByteArray createNewPrinting() = 0;
    /// An empty block.
    [[nodiscard]] virtual QByteArray createBuffer() { return {}; }
    /// The reset, then one line of text in the style.
    [[nodiscard]] virtual QByteArray addText(const PrintStyle &style, const QString &text) = 0;
    /// The reset, then the lines of one flex-table row.
    [[nodiscard]] virtual QByteArray addRow(const std::vector<FlexCol> &columns) = 0;
    /// A full-width line of "-".
    [[nodiscard]] virtual QByteArray addDivider() = 0;
    // The same blocks added to the end of `out`, for a long ticket built in one buffer rather than a
    // buffer per line. A driver that builds in place overrides them; the bytes are the same either way.
    virtual void appendText(QByteArray &out, const PrintStyle &style, const QString &text) { out += addText(style, text); }
    virtual void appendRow(QByteArray &out, std::initializer_list<FlexCol> columns) { out += addRow(columns); }
    virtual void appendDivider(QByteArray &out) { out += addDivider(); }
    [[nodiscard]] virtual QByteArray addSkipLines(int count) = 0;
    /// A line feed, a centred QR code of the data, a line feed.
    [[nodiscard]] virtual QByteArray addQrCode(const QString &data) = 0;
    /// The image (PNG, or any format recognised from its bytes) as a centred raster image.
    [[nodiscard]] virtual QByteArray addImage(const QByteArray &imageBytes) = 0;
    /// The receipt footer's branding line as a raster image.
    [[nodiscard]] virtual QCoro::Task<QByteArray> addBrandingFooterLine() = 0;
    /// Five line feeds and a full cut.
    [[nodiscard]] virtual QByteArray addCutPaper() = 0;
    /// Delivers the whole ticket.
    [[nodiscard]] virtual QCoro::Task<> sendPrint(QByteArray bytes) = 0;

    [[nodiscard]] bool isOff() const { return m_status == StatusThermalPrinter::off; }
    void setStatus(StatusThermalPrinter status) { m_status = status; }
    [[nodiscard]] StatusThermalPrinter status() const { return m_status; }
    /// Whether the printer counts as local for the connect time limit (3 s, else 5 s).
    [[nodiscard]] virtual bool isLocalConnection() const = 0;
    [[nodiscard]] PaperWidth paperSize() const { return PaperWidth::mm80; }
    /// Closes what the driver holds; calling it again does nothing.
    [[nodiscard]] virtual QCoro::Task<> dispose() = 0;

private:
    StatusThermalPrinter m_status = StatusThermalPrinter::unkown;
};

} // namespace pdv
