#pragma once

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

private:
    QString m_baseUrl;
    QByteArray m_authorization;
    std::unique_ptr<HttpClient> m_client;
};

} // namespace pdv
