#include "infrastructure/platform/spooler/cups_backend.h"

#include "shared/async/background.h"
#include "shared/errors/errors.h"

#include <cups/cups.h>

namespace pdv {

namespace {

/// libcups keeps its server per thread: each call on a pool thread names it again.
void useServer(const QByteArray &server) {
    if (!server.isEmpty()) cupsSetServer(server.constData());
}

QString lastCupsError() { return QString::fromUtf8(cupsLastErrorString()); }

QStringList cupsQueueNames(const QByteArray &server) {
    useServer(server);
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        if (dests[i].instance == nullptr) names << QString::fromUtf8(dests[i].name);
    }
    cupsFreeDests(count, dests);
    return names;
}

void checkCupsQueue(const QByteArray &server, const QString &name) {
    useServer(server);
    const QByteArray queue = name.toUtf8();
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr);
    if (dest == nullptr) throw PrinterOff(name);
    // IPP printer-state 5 is "stopped".
    const char *state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const char *accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool usable = (state == nullptr || qstrcmp(state, "5") != 0) && (accepting == nullptr || qstrcmp(accepting, "false") != 0);
    cupsFreeDests(1, dest);
    if (!usable) throw PrinterOff(name);
}

void submitCupsRaw(const QByteArray &server, const QString &name, const QByteArray &bytes, const QString &jobName) {
    useServer(server);
    const QByteArray queue = name.toUtf8();
    const QByteArray title = jobName.toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), title.constData(), 0, nullptr);
    if (job == 0) throw ConnectionError(QStringLiteral("CUPS recusou o trabalho: ") + lastCupsError());
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, title.constData(), CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
        const QString reason = lastCupsError();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
        throw ConnectionError(QStringLiteral("CUPS recusou o documento: ") + reason);
    }
    constexpr qsizetype kChunk = 64 * 1024;
    for (qsizetype offset = 0; offset < bytes.size(); offset += kChunk) {
        const qsizetype length = std::min(kChunk, bytes.size() - offset);
        if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData() + offset, size_t(length)) != HTTP_STATUS_CONTINUE) {
            const QString reason = lastCupsError();
            cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData());
            cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
            throw ConnectionError(QStringLiteral("CUPS interrompeu o envio: ") + reason);
        }
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) != IPP_STATUS_OK) {
        throw ConnectionError(QStringLiteral("CUPS não concluiu o trabalho: ") + lastCupsError());
    }
}

}   // namespace

CupsBackend::CupsBackend(QString server) : m_server(std::move(server)) {}

QCoro::Task<QStringList> CupsBackend::listPrinterNames() {
    const QByteArray server = m_server.toUtf8();
    const auto list = [server] { return cupsQueueNames(server); };
    QStringList names;
    try {
        names = co_await runInBackground(list);
    } catch (...) {
        names.clear();
    }
    co_return names;
}

QCoro::Task<> CupsBackend::checkPrinter(QString name) {
    const QByteArray server = m_server.toUtf8();
    const auto check = [server, name] { checkCupsQueue(server, name); };
    co_await runInBackground(check);
}

QCoro::Task<> CupsBackend::submitRaw(QString name, QByteArray bytes, QString jobName) {
    const QByteArray server = m_server.toUtf8();
    const auto submit = [server, name, bytes, jobName] { submitCupsRaw(server, name, bytes, jobName); };
    co_await runInBackground(submit);
}

} // namespace pdv
