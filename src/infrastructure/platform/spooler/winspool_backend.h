#pragma once

#include "core/print/domain/ports/spooler_backend.h"

namespace pdv {

#ifdef Q_OS_WIN
/// The Windows spooler through winspool: the installed printers, and a RAW document written with
/// WritePrinter until the spooler has taken every byte. Every call runs on the thread pool.
class WinspoolBackend final : public SpoolerBackend {
public:
    [[nodiscard]] QCoro::Task<QStringList> listPrinterNames() override;
    /// A printer that can't be opened: PrinterOff with its name.
    [[nodiscard]] QCoro::Task<> checkPrinter(QString name) override;
    [[nodiscard]] QCoro::Task<> submitRaw(QString name, QByteArray bytes, QString jobName) override;
};
#endif

} // namespace pdv
