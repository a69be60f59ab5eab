/*
 * Lists, opens and feeds Windows printers through winspool, and compiles to nothing on other
 * systems. The public methods run free functions on the thread pool, and each opened printer sits
 * in a PrinterHandle that closes it even when an error is thrown. A print opens the printer,
 * starts a document and a page, writes the bytes, then ends both before it reports a failed write.
 */
#include "infrastructure/platform/spooler/winspool_backend.h"

#ifdef Q_OS_WIN

#include "shared/async/background.h"
#include "shared/errors/errors.h"

#include <windows.h>
#include <winspool.h>

#include <vector>

namespace pdv {

namespace {

// Reads the calling thread's last error, so it must run right after the failed call, before
// another Windows call can change it.
QString lastWindowsError() { return QStringLiteral("erro do Windows %1").arg(GetLastError()); }

/// Closes the printer handle on every way out.
struct PrinterHandle {
    HANDLE handle = nullptr;
    ~PrinterHandle() {
        if (handle != nullptr) ClosePrinter(handle);
    }
};

QStringList winspoolPrinterNames() {
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0;
    DWORD count = 0;
    // Called without a buffer only to learn the size in needed; its failure is expected, and a
    // size of zero means there are no printers to list.
    EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &count);
    if (needed == 0) return {};
    std::vector<BYTE> buffer(needed);
    if (!EnumPrintersW(flags, nullptr, 4, buffer.data(), needed, &needed, &count)) return {};
    const auto *printers = reinterpret_cast<const PRINTER_INFO_4W *>(buffer.data());
    QStringList names;
    for (DWORD i = 0; i < count; ++i)
        names << QString::fromWCharArray(printers[i].pPrinterName);
    return names;
}

void openWinspoolPrinter(const QString &name, PrinterHandle &printer) {
    // OpenPrinterW takes a pointer to writable text, hence a local copy of the name.
    std::wstring wide = name.toStdWString();
    if (!OpenPrinterW(wide.data(), &printer.handle, nullptr)) {
        printer.handle = nullptr;
        throw PrinterOff(name);
    }
}

void submitWinspoolRaw(const QString &name, const QByteArray &bytes, const QString &jobName) {
    PrinterHandle printer;
    openWinspoolPrinter(name, printer);
    std::wstring document = jobName.toStdWString();
    std::wstring datatype = L"RAW";
    // The null in the middle is the output file: without one, the document goes to the printer.
    DOC_INFO_1W info{document.data(), nullptr, datatype.data()};
    if (StartDocPrinterW(printer.handle, 1, reinterpret_cast<LPBYTE>(&info)) == 0) {
        throw ConnectionError(QStringLiteral("o spooler recusou o documento: ") + lastWindowsError());
    }
    bool written = StartPagePrinter(printer.handle) != FALSE;
    QString failure = written ? QString() : lastWindowsError();
    // WritePrinter may take fewer bytes than offered: offer the rest until every byte is taken.
    qsizetype offset = 0;
    while (written && offset < bytes.size()) {
        DWORD taken = 0;
        // Offers at most 1048576 bytes at a time: 2500000 bytes go as 1048576, 1048576 and 402848
        // if each offer is taken whole. Where only 1000000 of the first are taken, the next offer
        // starts at offset 1000000.
        const auto length = DWORD(std::min<qsizetype>(bytes.size() - offset, 1 << 20));
        // Zero bytes taken counts as a failure even when the call succeeds, since the offset would
        // stand still and the loop would never end.
        if (!WritePrinter(printer.handle, const_cast<char *>(bytes.constData() + offset), length, &taken) || taken == 0) {
            written = false;
            failure = lastWindowsError();
        }
        offset += qsizetype(taken);
    }
    // Both calls run after a failed write too, so the started document isn't left open; the reason
    // was saved earlier because these calls can change the last error.
    EndPagePrinter(printer.handle);
    EndDocPrinter(printer.handle);
    if (!written) throw ConnectionError(QStringLiteral("o spooler não recebeu o trabalho: ") + failure);
}

}   // namespace

QCoro::Task<QStringList> WinspoolBackend::listPrinterNames() {
    const auto list = [] { return winspoolPrinterNames(); };
    QStringList names;
    try {
        names = co_await runInBackground(list);
    } catch (...) {
        // A failed listing looks the same as a machine without printers.
        names.clear();
    }
    co_return names;
}

QCoro::Task<> WinspoolBackend::checkPrinter(QString name) {
    const auto check = [name] {
        // Opening is the whole check; the handle closes when the lambda ends, still on the worker
        // thread.
        PrinterHandle printer;
        openWinspoolPrinter(name, printer);
    };
    co_await runInBackground(check);
}

QCoro::Task<> WinspoolBackend::submitRaw(QString name, QByteArray bytes, QString jobName) {
    const auto submit = [name, bytes, jobName] { submitWinspoolRaw(name, bytes, jobName); };
    co_await runInBackground(submit);
}

} // namespace pdv

#endif
