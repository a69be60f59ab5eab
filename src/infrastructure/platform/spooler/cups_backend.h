#pragma once

#include "core/print/domain/ports/spooler_backend.h"

namespace pdv {

/// The CUPS queues of this machine, through libcups: the queues for the list, a queue's state for the
/// check, and a RAW job streamed with cupsWriteRequestData, so the bytes reach the printer untouched
/// and no print file exists. Every libcups call runs on the thread pool.
class CupsBackend final : public SpoolerBackend {
public:
    /// `server` (a host or a local socket's path) replaces the system's CUPS server; empty keeps it.
    explicit CupsBackend(QString server = {});

    [[nodiscard]] QCoro::Task<QStringList> listPrinterNames() override;
    /// An unknown queue, or one that is stopped or refuses jobs: PrinterOff with its name.
    [[nodiscard]] QCoro::Task<> checkPrinter(QString name) override;
    /// A refused job: ConnectionError with CUPS's reason.
    [[nodiscard]] QCoro::Task<> submitRaw(QString name, QByteArray bytes, QString jobName) override;

private:
    QString m_server;
};

} // namespace pdv
