/*
 * Lists, checks and feeds CUPS queues through functions looked up in libcups at run time. Each
 * public method copies what it needs into a lambda and awaits it on a pool thread, where the work
 * starts with cups() for the function table and useServer for the server, in that order. A job
 * then goes through create, start document, write in pieces and finish, and a failure on the way
 * is thrown with CUPS's own reason. Listing alone hides failures, giving an empty list.
 */
#include "infrastructure/platform/spooler/cups_backend.h"

#include "shared/async/background.h"
#include "shared/errors/errors.h"

#include <QLibrary>

#include <cups/cups.h>

namespace pdv {

namespace {

/// libcups, loaded at the first call rather than with the program: it brings a TLS stack and a dozen
/// libraries that a terminal at its login page, or one that never prints through a queue, has no use for.
struct CupsApi {
    // decltype takes the exact signature from the CUPS header without referring to the function
    // itself, so the program needs no link to the library.
    decltype(&::cupsSetServer) setServer = nullptr;
    decltype(&::cupsLastErrorString) lastErrorString = nullptr;
    decltype(&::cupsGetDests2) getDests2 = nullptr;
    decltype(&::cupsFreeDests) freeDests = nullptr;
    decltype(&::cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&::cupsGetOption) getOption = nullptr;
    decltype(&::cupsCreateJob) createJob = nullptr;
    decltype(&::cupsStartDocument) startDocument = nullptr;
    decltype(&::cupsCancelJob2) cancelJob2 = nullptr;
    decltype(&::cupsWriteRequestData) writeRequestData = nullptr;
    decltype(&::cupsFinishDocument) finishDocument = nullptr;
    // The loader's reason when the library or one of its functions wasn't found; empty means that
    // every pointer above is set.
    QString missing;
};

template <typename Function>
bool resolve(QLibrary &library, const char *name, Function &into) {
    // The cast checks nothing: name and field must belong to the same function, or the call goes
    // through a wrong signature.
    into = reinterpret_cast<Function>(library.resolve(name));
    return into != nullptr;
}

CupsApi loadCups() {
    CupsApi api;
    // Never unloaded: the functions are kept for the life of the process.
    static QLibrary library(QStringLiteral("cups"), 2);
    if (!library.load()) {
        api.missing = library.errorString();
        return api;
    }
    // The chain stops at the first name that isn't found, so errorString() below speaks of that
    // one. A function added to CupsApi needs its line here, or its pointer stays null while the
    // table passes as complete.
    const bool complete = resolve(library, "cupsSetServer", api.setServer)
                          && resolve(library, "cupsLastErrorString", api.lastErrorString)
                          && resolve(library, "cupsGetDests2", api.getDests2)
                          && resolve(library, "cupsFreeDests", api.freeDests)
                          && resolve(library, "cupsGetNamedDest", api.getNamedDest)
                          && resolve(library, "cupsGetOption", api.getOption)
                          && resolve(library, "cupsCreateJob", api.createJob)
                          && resolve(library, "cupsStartDocument", api.startDocument)
                          && resolve(library, "cupsCancelJob2", api.cancelJob2)
                          && resolve(library, "cupsWriteRequestData", api.writeRequestData)
                          && resolve(library, "cupsFinishDocument", api.finishDocument);
    if (!complete) api.missing = library.errorString();
    return api;
}

/// The library's functions, loaded once by whichever pool thread first needs them; a library that is
/// missing or incomplete is a ConnectionError with the loader's reason, at each call.
const CupsApi &cups() {
    // loadCups reports failure in the value rather than by throwing, so a failed load is kept as
    // well: later calls throw the same reason without trying again.
    static const CupsApi api = loadCups();
    if (!api.missing.isEmpty()) {
        throw ConnectionError(QStringLiteral("A biblioteca de impressão do sistema (CUPS) não pôde ser carregada: ")
                              + api.missing);
    }
    return api;
}

/// libcups keeps its server per thread: each call on a pool thread names it again.
void useServer(const CupsApi &api, const QByteArray &server) {
    if (!server.isEmpty()) api.setServer(server.constData());
}

QString lastCupsError(const CupsApi &api) { return QString::fromUtf8(api.lastErrorString()); }

QStringList cupsQueueNames(const QByteArray &server) {
    const CupsApi &api = cups();
    useServer(api, server);
    cups_dest_t *dests = nullptr;
    const int count = api.getDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        // CUPS also lists saved instances of a queue, such as "caixa/rascunho" beside "caixa".
        // Only the entry without an instance is taken, so that each queue appears once.
        if (dests[i].instance == nullptr) names << QString::fromUtf8(dests[i].name);
    }
    api.freeDests(count, dests);
    return names;
}

void checkCupsQueue(const QByteArray &server, const QString &name) {
    const CupsApi &api = cups();
    useServer(api, server);
    const QByteArray queue = name.toUtf8();
    cups_dest_t *dest = api.getNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr);
    if (dest == nullptr) throw PrinterOff(name);
    // IPP printer-state 5 is "stopped".
    const char *state = api.getOption("printer-state", dest->num_options, dest->options);
    const char *accepting = api.getOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    // An option that CUPS doesn't report counts in the queue's favour. State "3" with accepting
    // "true" is usable; state "5", or accepting "false" in any state, is not. Both texts belong to
    // dest, so they are compared before it is freed.
    const bool usable = (state == nullptr || qstrcmp(state, "5") != 0) && (accepting == nullptr || qstrcmp(accepting, "false") != 0);
    api.freeDests(1, dest);
    if (!usable) throw PrinterOff(name);
}

void submitCupsRaw(const QByteArray &server, const QString &name, const QByteArray &bytes, const QString &jobName) {
    const CupsApi &api = cups();
    useServer(api, server);
    const QByteArray queue = name.toUtf8();
    const QByteArray title = jobName.toUtf8();
    // Job numbers start above zero; 0 means that the job wasn't created, so there is nothing to
    // cancel.
    const int job = api.createJob(CUPS_HTTP_DEFAULT, queue.constData(), title.constData(), 0, nullptr);
    if (job == 0) throw ConnectionError(QStringLiteral("CUPS recusou o trabalho: ") + lastCupsError(api));
    // The raw format asks CUPS to pass the bytes on without filtering, and the closing 1 marks
    // this as the job's last document.
    if (api.startDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, title.constData(), CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
        // Copied before the cancel, which is a CUPS call of its own and would replace the last
        // error.
        const QString reason = lastCupsError(api);
        api.cancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
        throw ConnectionError(QStringLiteral("CUPS recusou o documento: ") + reason);
    }
    constexpr qsizetype kChunk = 64 * 1024;
    for (qsizetype offset = 0; offset < bytes.size(); offset += kChunk) {
        // The last piece is whatever remains: 150000 bytes go as 65536, 65536 and 18928. With no
        // bytes the loop is skipped and an empty document is finished.
        const qsizetype length = std::min(kChunk, bytes.size() - offset);
        if (api.writeRequestData(CUPS_HTTP_DEFAULT, bytes.constData() + offset, size_t(length)) != HTTP_STATUS_CONTINUE) {
            const QString reason = lastCupsError(api);
            // The open document request is ended first, because the cancel is a new request on the
            // same connection.
            api.finishDocument(CUPS_HTTP_DEFAULT, queue.constData());
            api.cancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
            throw ConnectionError(QStringLiteral("CUPS interrompeu o envio: ") + reason);
        }
    }
    // The writes only tell that the data was being taken; the server's verdict on the document
    // comes with this answer.
    if (api.finishDocument(CUPS_HTTP_DEFAULT, queue.constData()) != IPP_STATUS_OK) {
        throw ConnectionError(QStringLiteral("CUPS não concluiu o trabalho: ") + lastCupsError(api));
    }
}

}   // namespace

CupsBackend::CupsBackend(QString server) : m_server(std::move(server)) {}

QCoro::Task<QStringList> CupsBackend::listPrinterNames() {
    // The lambda captures this copy and not the object, so the worker thread never touches
    // m_server.
    const QByteArray server = m_server.toUtf8();
    const auto list = [server] { return cupsQueueNames(server); };
    QStringList names;
    try {
        names = co_await runInBackground(list);
    } catch (...) {
        // Even a libcups that can't be loaded ends here, so an empty list doesn't prove that the
        // machine has no queues.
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
    // The captures share the byte array's data by reference count, so a large print isn't
    // duplicated for the worker.
    const auto submit = [server, name, bytes, jobName] { submitCupsRaw(server, name, bytes, jobName); };
    co_await runInBackground(submit);
}

} // namespace pdv
