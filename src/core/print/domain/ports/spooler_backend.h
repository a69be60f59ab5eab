#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <qcorotask.h>

namespace pdv {

/// The operating system's print spooler, reached through its API (never a shell), so a printer's name is
/// an argument and never part of a command. Implementations do their blocking calls off the UI thread.
class SpoolerBackend {
public:
    virtual ~SpoolerBackend() = default;

    /// The installed printers' names, in the system's order; empty when they can't be listed. Never fails.
    [[nodiscard]] virtual QCoro::Task<QStringList> listPrinterNames() = 0;
    /// Fails (any error, with the reason) when the printer is unknown or can't take jobs.
    [[nodiscard]] virtual QCoro::Task<> checkPrinter(QString name) = 0;
    /// Submits the bytes unchanged as one RAW job named `jobName`, streamed to the spooler: no file is
    /// written. Fails with the spooler's reason.
    [[nodiscard]] virtual QCoro::Task<> submitRaw(QString name, QByteArray bytes, QString jobName) = 0;
};

} // namespace pdv
