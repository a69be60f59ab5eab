/*
 * Sends a HttpRequest through Qt's network access manager and returns whatever status the server
 * answered, or throws when the transfer itself failed. send() builds the Qt request, starts the
 * reply and awaits it while a Transfer watches for silence: progress in either direction restarts
 * its timer, and its expiry aborts the reply. Once the reply has finished, the status attribute,
 * the error code and the timedOut flag decide together between a response and an exception.
 */
#include "shared/http/network_http_client.h"

#include "shared/async/scheduler.h"
#include "shared/errors/errors.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <qcoronetworkreply.h>

namespace pdv {

QNetworkAccessManager &sharedNetworkAccessManager() {
    // Parented to the application so that it goes before the event loop does.
    static QPointer<QNetworkAccessManager> manager;
    // The QPointer turns null when the application deletes the manager, so no dangling pointer is
    // handed out afterwards.
    if (!manager) manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

namespace {

// Inactivity watch of one transfer. It is shared between send() and the progress connections; the
// timer holds it weakly, so a pending timer does not keep it alive.
struct Transfer : std::enable_shared_from_this<Transfer> {
    Scheduler *scheduler = nullptr;
    std::chrono::milliseconds timeout{};
    Scheduler::TimerId timer = 0;
    bool timedOut = false;
    QPointer<QNetworkReply> reply;

    void arm() {
        // Restarting replaces the running timer. With a limit of 30 s, a transfer that reports
        // progress every 20 s goes on for as long as it needs.
        if (timer != 0) scheduler->cancel(timer);
        timer = scheduler->schedule(timeout, [weak = weak_from_this()] {
            const auto self = weak.lock();
            if (!self) return;
            // The timer has fired, so its id is cleared first and disarm() will not cancel it.
            // timedOut must be set before abort(), which finishes the reply with a cancellation
            // error: the flag is what tells a time-out from any other cancellation.
            self->timer = 0;
            self->timedOut = true;
            if (self->reply) self->reply->abort();
        });
    }
    void disarm() {
        if (timer != 0) scheduler->cancel(timer);
        timer = 0;
    }
};

// A reply whose error comes from the HTTP status itself, not from the transport below it. Qt reports a
// 400 answer as ProtocolInvalidOperationError, among the protocol failures.
bool isHttpStatusError(QNetworkReply::NetworkError error) {
    // Qt groups its error codes by range: a 404 answer gives ContentNotFoundError (203) and a 503
    // gives ServiceUnavailableError (403), both responses here. A refused connection has code 1
    // and stays a transport failure.
    const int code = static_cast<int>(error);
    return error == QNetworkReply::NoError || error == QNetworkReply::ProtocolInvalidOperationError ||
           (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
}

QString where(const QUrl &url) {
    // The result goes into exception messages, so user info, query and fragment, which may carry
    // secrets, are cut off.
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

[[noreturn]] void throwTransportFailure(const QNetworkReply &reply, const Transfer &transfer, const QUrl &url) {
    const QString target = where(url);
    // Checked before the error code, because an abort by the timer also reports
    // OperationCanceledError.
    if (transfer.timedOut) {
        throw TimeoutError(QStringLiteral("Tempo de resposta esgotado em ") + target);
    }
    const QString detail = reply.errorString();
    switch (reply.error()) {
    case QNetworkReply::OperationCanceledError:
        throw TransportError(QStringLiteral("Requisição cancelada: ") + target);
    case QNetworkReply::SslHandshakeFailedError:
        throw TlsError(QStringLiteral("Falha na conexão segura com ") + target + QStringLiteral(": ") + detail);
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::UnknownContentError:
        throw ProtocolError(QStringLiteral("Resposta inválida de ") + target + QStringLiteral(": ") + detail);
    default:
        throw SocketError(QStringLiteral("Falha de conexão com ") + target + QStringLiteral(": ") + detail);
    }
}

} // namespace

NetworkHttpClient::NetworkHttpClient(QNetworkAccessManager &manager, std::shared_ptr<Scheduler> scheduler,
                                     std::chrono::milliseconds transferTimeout)
    : m_manager(manager), m_scheduler(std::move(scheduler)), m_transferTimeout(transferTimeout) {}

NetworkHttpClient::~NetworkHttpClient() = default;

void NetworkHttpClient::close() { m_closed = true; }

QCoro::Task<HttpResponse> NetworkHttpClient::send(HttpRequest request) {
    // The flag is read here alone: close() refuses new requests but leaves running transfers to
    // finish.
    if (m_closed) throw StateError(QStringLiteral("Cliente HTTP já foi fechado"));

    QNetworkRequest outgoing(request.url);
    for (const auto &[name, value] : request.headers.entries()) {
        // The manager writes the length of the body it sends.
        if (HttpHeaders::sameName(name, "content-length")) continue;
        outgoing.setRawHeader(name, value);
    }
    // Credentials never travel to another origin on a redirect.
    const bool carriesCredentials =
        request.headers.contains("authorization") || request.headers.contains("cookie");
    // A request for no redirects takes precedence over the credentials rule, so the 3xx answer
    // comes back as the response.
    outgoing.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          !request.followRedirects ? QNetworkRequest::ManualRedirectPolicy
                          : carriesCredentials     ? QNetworkRequest::SameOriginRedirectPolicy
                                                   : QNetworkRequest::NoLessSafeRedirectPolicy);
    outgoing.setMaximumRedirectsAllowed(maximumRedirects);

    QNetworkReply *raw = nullptr;
    // A GET that has a body takes the sendCustomRequest branch, which passes the body along.
    if (request.method == "GET" && request.body.isEmpty()) {
        raw = m_manager.get(outgoing);
    } else if (request.method == "HEAD") {
        raw = m_manager.head(outgoing);
    } else {
        raw = m_manager.sendCustomRequest(outgoing, request.method, request.body);
    }
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        raw, [](QNetworkReply *r) {
            // Progress may still be queued for a reply we are done with; its timer must not be armed then.
            QObject::disconnect(r, nullptr, r, nullptr);
            // Deletion waits for the event loop, since the coroutine may be running inside a
            // signal of this very reply.
            r->deleteLater();
        });

    auto transfer = std::make_shared<Transfer>();
    transfer->scheduler = m_scheduler.get();
    transfer->timeout = m_transferTimeout;
    transfer->reply = raw;
    // Keeps the scheduler alive while a timer of this transfer may still fire.
    const std::shared_ptr<Scheduler> keepScheduler = m_scheduler;
    // Armed before any progress, so a server that stays silent from the start times out too.
    transfer->arm();
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [transfer](qint64, qint64) { transfer->arm(); });
    QObject::connect(raw, &QNetworkReply::uploadProgress, raw, [transfer](qint64, qint64) { transfer->arm(); });

    // From here on the code uses locals and the request held in the coroutine frame, not members
    // of the client. Keep it so if the client may go away during the wait.
    co_await raw;
    transfer->disarm();

    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A status alone is not enough: when the connection breaks after the headers have arrived, the
    // status is valid but the error is not an HTTP one, and a truncated body must not pass for an
    // answer.
    if (transfer->timedOut || !status.isValid() || !isHttpStatusError(raw->error())) {
        throwTransportFailure(*raw, *transfer, request.url);
    }
    HttpResponse response;
    response.statusCode = status.toInt();
    for (const auto &[name, value] : raw->rawHeaderPairs()) response.headers.add(name, value);
    response.body = raw->readAll();
    co_return response;
}

std::unique_ptr<HttpClient> makeDefaultHttpClient() {
    return std::make_unique<NetworkHttpClient>(sharedNetworkAccessManager(), std::make_shared<QtScheduler>());
}

} // namespace pdv
