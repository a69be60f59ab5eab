#pragma once

#include "core/print/domain/ports/spooler_backend.h"
#include "core/print/domain/ports/thermal_printer.h"
#include "core/print/infra/escpos/escpos_builder.h"

#include <memory>

namespace pdv {

/// A printer installed in the system, fed RAW jobs through its spooler (winspool on Windows, CUPS
/// elsewhere). It holds nothing open between calls. Sizes are sent as asked.
class WindowsRawPrinter final : public ThermalPrinter {
public:
    /// The job name every ticket carries in the spooler's queue.
    static inline const QString kJobName = QStringLiteral("Tovra PDV");
    static constexpr int kImageWidth = 550;

    /// A missing spooler makes every connect and send fail with PrinterOff.
    WindowsRawPrinter(QString printerName, std::shared_ptr<SpoolerBackend> spooler);

    /// An unknown or unusable printer: PrinterOff with its name; else the state is `on`.
    [[nodiscard]] QCoro::Task<> connect() override;
    [[nodiscard]] QByteArray createNewPrinting() override;
    [[nodiscard]] QByteArray addText(const PrintStyle &style, const QString &text) override;
    [[nodiscard]] QByteArray addRow(const std::vector<FlexCol> &columns) override;
    [[nodiscard]] QByteArray addDivider() override;
    [[nodiscard]] QByteArray addSkipLines(int count) override;
    [[nodiscard]] QByteArray addQrCode(const QString &data) override;
    /// Scaled to 550 dots wide; bytes that don't decode add nothing.
    [[nodiscard]] QByteArray addImage(const QByteArray &imageBytes) override;
    [[nodiscard]] QCoro::Task<QByteArray> addBrandingFooterLine() override;
    [[nodiscard]] QByteArray addCutPaper() override;
    /// An empty ticket sends nothing; a refused job is logged and fails with PrinterOff.
    [[nodiscard]] QCoro::Task<> sendPrint(QByteArray bytes) override;
    /// Decided: counted as local, so its connect waits at most 3 s.
    [[nodiscard]] bool isLocalConnection() const override { return true; }
    [[nodiscard]] QCoro::Task<> dispose() override;

    [[nodiscard]] const QString &printerName() const { return m_printerName; }

private:
    QString m_printerName;
    std::shared_ptr<SpoolerBackend> m_spooler;
    EscPosBuilder m_builder{PaperWidth::mm80};
};

} // namespace pdv
