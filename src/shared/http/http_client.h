#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QUrl>
#include <qcorotask.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace pdv {

/// Request or response headers in their order; names are compared without letter case.
class HttpHeaders {
public:
    using Entry = std::pair<QByteArray, QByteArray>;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<Entry> entries) : m_entries(entries) {}

    [[nodiscard]] bool contains(QByteArrayView name) const;
    /// The value of the first header of that name, empty when there is none.
    [[nodiscard]] QByteArray value(QByteArrayView name) const;
    /// Appends, keeping any header of the same name.
    void add(QByteArray name, QByteArray value);
    /// Replaces every header of that name, in any letter case, with one.
    void set(QByteArray name, QByteArray value);
    /// Removes every header of that name, in any letter case.
    void remove(QByteArrayView name);

    [[nodiscard]] const std::vector<Entry> &entries() const noexcept { return m_entries; }
    [[nodiscard]] bool isEmpty() const noexcept { return m_entries.empty(); }
    friend bool operator==(const HttpHeaders &, const HttpHeaders &) = default;

    [[nodiscard]] static bool sameName(QByteArrayView a, QByteArrayView b);

private:
    std::vector<Entry> m_entries;
};

/// One HTTP request, body already encoded: it can be sent again byte for byte.
struct HttpRequest {
    QByteArray method = QByteArrayLiteral("GET");
    QUrl url;
    HttpHeaders headers;
    QByteArray body;
    /// False: a redirect is the answer itself, as a probe that only asks whether a server answers needs it.
    bool followRedirects = true;
};

/// The whole answer of a server. Every status, 4xx and 5xx included, is a normal response.
struct HttpResponse {
    int statusCode = 0;
    HttpHeaders headers;
    QByteArray body;
};

/// Sends HTTP requests. Transport failures throw: TimeoutError when the transfer stalls, SocketError,
/// TlsError or ProtocolError below HTTP.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    [[nodiscard]] virtual QCoro::Task<HttpResponse> send(HttpRequest request) = 0;
    /// Closes this client and the clients it wraps; later sends fail.
    virtual void close() = 0;

    [[nodiscard]] QCoro::Task<HttpResponse> get(QUrl url, HttpHeaders headers = {});
    [[nodiscard]] QCoro::Task<HttpResponse> post(QUrl url, QByteArray body, HttpHeaders headers = {});
    [[nodiscard]] QCoro::Task<HttpResponse> put(QUrl url, QByteArray body, HttpHeaders headers = {});
    [[nodiscard]] QCoro::Task<HttpResponse> patch(QUrl url, QByteArray body, HttpHeaders headers = {});
    [[nodiscard]] QCoro::Task<HttpResponse> deleteResource(QUrl url, HttpHeaders headers = {});
};

} // namespace pdv
