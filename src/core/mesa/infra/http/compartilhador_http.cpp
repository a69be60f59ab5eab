/*
 * Builds the table-sharing server's requests, sends them, and turns answers and failures into the
 * forms its handlers use. A handler makes an address, wraps it in a request carrying the bearer
 * header and awaits `send`; it then reads the body through one of the static helpers. Whatever was
 * thrown on the way goes to `rethrowAs`, which decides whether it passes unchanged or becomes a
 * connection or API error. The helpers differ in how they treat a bad body: some throw, others
 * fall back to raw text or an empty string.
 */
#include "core/mesa/infra/http/compartilhador_http.h"

#include "shared/errors/errors.h"
#include "shared/errors/invalid_document_error.h"
#include "shared/helpers/json.h"
#include "shared/helpers/outside_text.h"
#include "shared/http/response_text.h"

namespace pdv {

// Keeps the server's own words apart from the composed message, so a caller can use either.
CompartilhadorRefusal::CompartilhadorRefusal(QString message, QString serverMessage)
    : ApiError(std::move(message)), m_serverMessage(std::move(serverMessage)) {}

CompartilhadorUnreachable::CompartilhadorUnreachable(QString message, QString reason)
    : ConnectionError(std::move(message)), m_reason(std::move(reason)) {}

// The header value is composed once here and reused by each request this object builds.
CompartilhadorHttp::CompartilhadorHttp(QString compartilhadorBaseUrl, const QString &token,
                                       std::unique_ptr<HttpClient> client)
    : m_baseUrl(std::move(compartilhadorBaseUrl)), m_authorization(QByteArrayLiteral("Bearer ") + token.toUtf8()),
      m_client(std::move(client)) {}

CompartilhadorHttp::~CompartilhadorHttp() = default;

QUrl CompartilhadorHttp::mesasUrl(const char *prefix, const QString &segment, const char *tail) const {
    // Encoded by hand: QUrl would take a "/", "?" or "#" of the id as the path's structure.
    const QByteArray encoded = QUrl(mesasBase()).toEncoded() + prefix + QUrl::toPercentEncoding(segment) + tail;
    // The text is already encoded, so it is parsed as such and "%2F" stays inside its segment.
    // With prefix "/", id "a/b" and tail "/lock", the path ends in "/mesas/a%2Fb/lock".
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

HttpRequest CompartilhadorHttp::get(QUrl url) const {
    HttpRequest request;
    request.url = std::move(url);
    request.headers = {{QByteArrayLiteral("Authorization"), m_authorization}};
    return request;
}

HttpRequest CompartilhadorHttp::post(QUrl url, const Json &body) const {
    HttpRequest request;
    request.method = QByteArrayLiteral("POST");
    request.url = std::move(url);
    request.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")},
                       {QByteArrayLiteral("Authorization"), m_authorization}};
    request.body = QByteArray::fromStdString(body.dump());
    return request;
}

HttpRequest CompartilhadorHttp::deleteOf(QUrl url) const {
    // Starts from `get` for the address and bearer header, then changes the method; no body is
    // set.
    HttpRequest request = get(std::move(url));
    request.method = QByteArrayLiteral("DELETE");
    return request;
}

QCoro::Task<HttpResponse> CompartilhadorHttp::send(HttpRequest request) {
    return m_client->send(std::move(request));
}

// `failure` must not be null, as std::rethrow_exception requires. The specific types are caught
// before std::exception, or they would be rewrapped and lose the type callers test for.
// CompartilhadorRefusal and CompartilhadorUnreachable pass through as the ApiError and
// ConnectionError they derive from.
void CompartilhadorHttp::rethrowAs(const std::exception_ptr &failure, const CompartilhadorFailureTexts &texts) {
    try {
        std::rethrow_exception(failure);
    } catch (const ConnectionError &) {
        throw;
    } catch (const ApiError &) {
        throw;
    } catch (const MesaAlreadyLockedError &) {
        throw;
    } catch (const InvalidDocumentError &) {
        // Already says what was refused; the connection was fine.
        throw;
    } catch (const TransportError &) {
        throw CompartilhadorUnreachable(texts.noConnection, QStringLiteral("sem conexão com o servidor de mesas"));
    } catch (const TimeoutError &) {
        // A hung server is as good as an unreachable one to the operator.
        throw CompartilhadorUnreachable(texts.noConnection,
                                        QStringLiteral("o servidor de mesas não respondeu a tempo"));
    } catch (const std::exception &e) {
        throw ApiError(texts.failurePrefix + errorText(e));
    } catch (...) {
        throw ApiError(texts.failurePrefix + errorText(std::current_exception()));
    }
}

QString CompartilhadorHttp::bodyText(const HttpResponse &response) {
    return responseText(response).value_or(QString::fromUtf8(response.body));
}

Json CompartilhadorHttp::bodyJson(const HttpResponse &response) {
    const std::optional<QString> text = responseText(response);
    if (!text) throw ValueNotSupported(QStringLiteral("Resposta em codificação de texto inválida"));
    // The parser marks bad input as discarded instead of throwing, hence the check that follows.
    Json json = parseOutsideJson(text->toStdString());
    if (json.is_discarded()) throw ValueNotSupported(QStringLiteral("Resposta não é um JSON válido"));
    return json;
}

Json CompartilhadorHttp::documentJson(const HttpResponse &response) {
    // Measured on the raw bytes before decoding or parsing, so an oversized body costs neither. A
    // body exactly at the limit is accepted.
    if (response.body.size() > kLimiteRegistroBytes) {
        throw InvalidDocumentError(QStringLiteral("Documento da mesa com mais de 1 MiB"));
    }
    try {
        return bodyJson(response);
    } catch (const ValueNotSupported &e) {
        // Changes the type so that `rethrowAs` lets it through as a refused document; a
        // ValueNotSupported would end up as a general ApiError.
        throw InvalidDocumentError(e.message());
    }
}

QString CompartilhadorHttp::serverMessage(const HttpResponse &response) {
    Json body;
    try {
        body = bodyJson(response);
    } catch (const PdvError &) {
        return {};
    }
    if (!body.is_object()) return {};
    // The first key that holds a string wins, "message" before "mensagem"; a value of another type
    // is skipped.
    for (const char *key : {"message", "mensagem"}) {
        const auto it = body.find(key);
        if (it != body.end() && it->is_string()) return it->get<QString>().trimmed();
    }
    return {};
}

} // namespace pdv
