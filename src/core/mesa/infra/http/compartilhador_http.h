#pragma once

#include "shared/errors/errors.h"
#include "shared/helpers/json_fwd.h"
#include "shared/http/http_client.h"

#include <QString>
#include <QUrl>

#include <exception>
#include <memory>

namespace pdv {

/// What a call of the table-sharing client reports when the server can't be reached, and how it starts
/// the text of any other failure.
struct CompartilhadorFailureTexts {
    QString noConnection;
    QString failurePrefix;
};

/// A status outside a call's accepted set, carrying what the server itself said of it ("message" of its
/// body, or "mensagem") for the operator; the error's own text stays the call's technical one.
class CompartilhadorRefusal : public ApiError {
public:
    CompartilhadorRefusal(QString message, QString serverMessage);
    [[nodiscard]] const QString &serverMessage() const noexcept { return m_serverMessage; }

private:
    QString m_serverMessage;
};

/// The server could not be reached, with why in the operator's words (no answer in time, no connection);
/// the error's own text stays the call's.
class CompartilhadorUnreachable : public ConnectionError {
public:
    CompartilhadorUnreachable(QString message, QString reason);
    [[nodiscard]] const QString &reason() const noexcept { return m_reason; }

private:
    QString m_reason;
};

/// The requests of the table-sharing client: the addresses under COMPARTILHADOR_BASE_URL, the bearer
/// header, and what a failure becomes. Domain failures already raised pass through unchanged.
class CompartilhadorHttp {
public:
    /// `compartilhadorBaseUrl` is COMPARTILHADOR_BASE_URL as configured; `token` the session's token as
    /// it is when the handler is built. The authenticated client sends each request with the session's
    /// token of the moment instead, so a handler kept across a re-login costs no second one.
    CompartilhadorHttp(QString compartilhadorBaseUrl, const QString &token, std::unique_ptr<HttpClient> client);
    ~CompartilhadorHttp();
    CompartilhadorHttp(const CompartilhadorHttp &) = delete;
    CompartilhadorHttp &operator=(const CompartilhadorHttp &) = delete;

    /// The base followed by "/mesas".
    [[nodiscard]] QString mesasBase() const { return m_baseUrl + QStringLiteral("/mesas"); }
    /// The "/mesas" base, then `prefix` as written, `segment` percent-encoded as one path segment (a "/",
    /// "?" or "#" of an id stays inside it) and `tail` as written.
    [[nodiscard]] QUrl mesasUrl(const char *prefix = "", const QString &segment = {}, const char *tail = "") const;
    /// The configured base followed by `path`, without "/mesas".
    [[nodiscard]] QUrl rootUrl(const QString &path) const { return QUrl(m_baseUrl + path); }

    [[nodiscard]] HttpRequest get(QUrl url) const;
    /// "Content-Type" first, then the bearer header; the body is the JSON text.
    [[nodiscard]] HttpRequest post(QUrl url, const Json &body) const;
    [[nodiscard]] HttpRequest deleteOf(QUrl url) const;

    [[nodiscard]] QCoro::Task<HttpResponse> send(HttpRequest request);

    /// Rethrows `failure` as the call reports it: errors of the domain and of the call itself as they
    /// are, a lost or stalled connection as ConnectionError, anything else as ApiError.
    [[noreturn]] static void rethrowAs(const std::exception_ptr &failure, const CompartilhadorFailureTexts &texts);

    /// The answer's body as text in its declared charset; the raw bytes as UTF-8 when they don't decode.
    [[nodiscard]] static QString bodyText(const HttpResponse &response);
    /// The answer's body parsed as JSON; ValueNotSupported naming what is wrong when it is not.
    [[nodiscard]] static Json bodyJson(const HttpResponse &response);
    /// bodyJson of a shared sale's document; one of more than 1 MiB, or that is not JSON, is refused with
    /// InvalidDocumentError.
    [[nodiscard]] static Json documentJson(const HttpResponse &response);
    /// The text the server gave for a refusal: a JSON object's "message" (or "mensagem") text; empty when
    /// the body holds none.
    [[nodiscard]] static QString serverMessage(const HttpResponse &response);

private:
    QString m_baseUrl;
    QByteArray m_authorization;
    std::unique_ptr<HttpClient> m_client;
};

} // namespace pdv
