/*
 * Talks to the table-sharing server about the print events of a sale: it posts one event, reads a
 * sale's events and deletes them. Each public call builds its own request with the stored bearer
 * header and sends it through answerOf, which turns a missing answer into a ConnectionError or
 * ApiError. Judging the status code is left to each call, since the accepted codes differ. The
 * base URL and the authorization header are set at construction, so a changed token needs a new
 * repository.
 */
#include "core/print/infra/repositories/printing_jobs_api_repository.h"

#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/http/http_client.h"
#include "shared/log/log_service.h"

namespace pdv {

namespace {

const QString logTag = QStringLiteral("(IMPRESSOES API): ");

// What a request that got no answer becomes. A stalled transfer is reported as a lost connection, so
// that the caller treats a hung server as an unreachable one.
[[noreturn]] void rethrowTransportFailure(const char *method, std::exception_ptr failure) {
    const QString verb = QString::fromLatin1(method);
    try {
        std::rethrow_exception(failure);
    } catch (const TransportError &) {
        throw ConnectionError(QStringLiteral("(%1 failed): No Internet connection").arg(verb));
    } catch (const TimeoutError &) {
        throw ConnectionError(QStringLiteral("(%1 failed): No Internet connection").arg(verb));
    } catch (const std::exception &e) {
        throw ApiError(QStringLiteral("(%1 failed): ").arg(verb) + errorText(e));
    } catch (...) {
        throw ApiError(QStringLiteral("(%1 failed): ").arg(verb) + errorText(std::current_exception()));
    }
}

// The status goes into the text for the reader and also into the ApiError as a number, so a caller
// can branch on it without parsing the message. The body is read as UTF-8.
[[noreturn]] void throwStatus(const QString &prefix, const HttpResponse &response) {
    throw ApiError(prefix + QString::number(response.statusCode) + QStringLiteral(": ") +
                       QString::fromUtf8(response.body),
                   response.statusCode);
}

// Changes the first match only; a text without `from` comes back as it was.
QString replaceFirst(QString text, const QString &from, const QString &to) {
    const qsizetype at = text.indexOf(from);
    if (at >= 0) text.replace(at, from.size(), to);
    return text;
}

} // namespace

// A base of "host/api/v1" becomes "host/api/v2/impressoes". A base without "/api/v1" keeps its
// path and only gains "/impressoes".
PrintingJobsApiRepository::PrintingJobsApiRepository(const QString &compartilhadorBaseUrl, QString token,
                                                     std::unique_ptr<HttpClient> client)
    : m_baseUrl(replaceFirst(compartilhadorBaseUrl, QStringLiteral("/api/v1"), QStringLiteral("/api/v2")) +
                QStringLiteral("/impressoes")),
      m_authorization(QByteArrayLiteral("Bearer ") + token.toUtf8()), m_client(std::move(client)) {}

PrintingJobsApiRepository::~PrintingJobsApiRepository() = default;

// The id "a/b" becomes the single segment "a%2Fb". The joined text is already encoded, so it is
// read with fromEncoded, which keeps that "%2F" from being encoded again.
QUrl PrintingJobsApiRepository::vendaUrl(const QString &vendaId) const {
    // Encoded by hand: QUrl would take a "/", "?" or "#" of the id as the path's structure.
    return QUrl::fromEncoded(QUrl(m_baseUrl).toEncoded() + '/' + QUrl::toPercentEncoding(vendaId), QUrl::StrictMode);
}

// Indexing a missing key of the JSON object creates it as null, so an absent field and an explicit
// null are both caught by the is_null tests. Values already set, such as an isFicha of true, stay
// as they are.
Json PrintingJobsApiRepository::buildRemotePayload(const OrderPrintingJobEntity &event) {
    Json json = event.toJson();
    if (json["senha"].is_null()) json["senha"] = "";
    for (Json &linha : json["produtosPrinting"]) {
        if (linha["isFicha"].is_null()) linha["isFicha"] = false;
    }
    return json;
}

std::vector<OrderPrintingJobEntity> PrintingJobsApiRepository::readEvents(const QByteArray &body) {
    const Json json = Json::parse(body.constData(), body.constData() + body.size());
    // A JSON object would also parse, and the loop below would then walk its values as if they
    // were events, so anything but a list is refused first.
    if (!json.is_array()) throw ValueNotSupported(QStringLiteral("Resposta de impressões não é uma lista"));
    std::vector<OrderPrintingJobEntity> events;
    events.reserve(json.size());
    // One event that fails to read ends the whole call: no partial list is returned.
    for (const Json &item : json) events.push_back(OrderPrintingJobEntity::fromJson(item));
    return events;
}

QCoro::Task<HttpResponse> PrintingJobsApiRepository::answerOf(HttpRequest request, const char *method) {
    HttpResponse response;
    std::exception_ptr failure;
    try {
        response = co_await m_client->send(std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    // rethrowTransportFailure does not return, so past this line `response` holds what the server
    // answered, error statuses included.
    if (failure) rethrowTransportFailure(method, failure);
    co_return response;
}

// The event returned is the one passed in, not one read from the answer's body. The defaults added
// by buildRemotePayload exist only in what is sent.
QCoro::Task<OrderPrintingJobEntity> PrintingJobsApiRepository::createPrintEvent(OrderPrintingJobEntity event) {
    HttpRequest request;
    request.method = QByteArrayLiteral("POST");
    request.url = QUrl(m_baseUrl);
    request.headers = {{QByteArrayLiteral("Authorization"), m_authorization},
                       {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
    request.body = QByteArray::fromStdString(buildRemotePayload(event).dump());
    const HttpResponse response = co_await answerOf(std::move(request), "POST");
    if (response.statusCode != 200 && response.statusCode != 201) throwStatus(QStringLiteral("(POST Error) "), response);
    LogService::i(logTag + QStringLiteral("impressão %1 da venda %2 registrada").arg(event.id, event.vendaId));
    co_return event;
}

QCoro::Task<std::vector<OrderPrintingJobEntity>> PrintingJobsApiRepository::findManyByVendaId(QString vendaId) {
    HttpRequest request;
    request.url = vendaUrl(vendaId);
    request.headers = {{QByteArrayLiteral("Authorization"), m_authorization}};
    // The "GET" here only labels the error text; the request itself keeps the default method of
    // HttpRequest.
    const HttpResponse response = co_await answerOf(std::move(request), "GET");
    // Must come before the check for 200: a sale without events is a normal empty result, and
    // would otherwise be thrown as an ApiError.
    if (response.statusCode == 404) co_return std::vector<OrderPrintingJobEntity>{};
    if (response.statusCode != 200) {
        throwStatus(QStringLiteral("(GET Error) ao recuperar impressão do pedido "), response);
    }
    std::vector<OrderPrintingJobEntity> events;
    // A body that doesn't parse or isn't a list of events becomes an ApiError too, so callers meet
    // the same error type as for a refused request.
    try {
        events = readEvents(response.body);
    } catch (const std::exception &e) {
        throw ApiError(QStringLiteral("(GET failed): ") + errorText(e));
    }
    co_return events;
}

QCoro::Task<> PrintingJobsApiRepository::deleteOrderPrintingByVendaId(QString vendaId) {
    HttpRequest request;
    request.method = QByteArrayLiteral("DELETE");
    request.url = vendaUrl(vendaId);
    request.headers = {{QByteArrayLiteral("Authorization"), m_authorization}};
    const HttpResponse response = co_await answerOf(std::move(request), "DELETE");
    // A 404 is not accepted here, unlike in findManyByVendaId: it reaches the caller as an
    // ApiError carrying that status.
    if (response.statusCode != 200 && response.statusCode != 204) {
        throwStatus(QStringLiteral("(DELETE Error) "), response);
    }
    LogService::i(logTag + QStringLiteral("impressões da venda %1 removidas").arg(vendaId));
}

} // namespace pdv
