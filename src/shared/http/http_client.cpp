/*
 * Stores headers as an ordered list of name and value pairs and turns the verb helpers into calls
 * of the virtual send(). Name lookups go through sameName, so letter case does not matter, while
 * the stored spelling stays as it was given. The helpers build a HttpRequest and hand it on, so a
 * wrapping client sees their requests through its own send().
 */
#include "shared/http/http_client.h"

#include <algorithm>

namespace pdv {

bool HttpHeaders::sameName(QByteArrayView a, QByteArrayView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool HttpHeaders::contains(QByteArrayView name) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [name](const Entry &entry) { return sameName(entry.first, name); });
}

QByteArray HttpHeaders::value(QByteArrayView name) const {
    // The first match wins: after add("A", "1") and add("a", "2"), value("A") gives "1".
    for (const Entry &entry : m_entries) {
        if (sameName(entry.first, name)) return entry.second;
    }
    return {};
}

void HttpHeaders::add(QByteArray name, QByteArray value) {
    m_entries.emplace_back(std::move(name), std::move(value));
}

void HttpHeaders::set(QByteArray name, QByteArray value) {
    // Must come before the moves below, which empty name. The new header goes to the end of the
    // list, not to the old one's place.
    remove(name);
    add(std::move(name), std::move(value));
}

void HttpHeaders::remove(QByteArrayView name) {
    std::erase_if(m_entries, [name](const Entry &entry) { return sameName(entry.first, name); });
}

namespace {
HttpRequest makeRequest(QByteArray method, QUrl url, QByteArray body, HttpHeaders headers) {
    // The members follow the order of HttpRequest, headers before body, unlike the parameters;
    // followRedirects keeps its default.
    return HttpRequest{std::move(method), std::move(url), std::move(headers), std::move(body)};
}
} // namespace

// Not coroutines: each hands send() its task as it is.
QCoro::Task<HttpResponse> HttpClient::get(QUrl url, HttpHeaders headers) {
    return send(makeRequest(QByteArrayLiteral("GET"), std::move(url), {}, std::move(headers)));
}
QCoro::Task<HttpResponse> HttpClient::post(QUrl url, QByteArray body, HttpHeaders headers) {
    return send(makeRequest(QByteArrayLiteral("POST"), std::move(url), std::move(body), std::move(headers)));
}
QCoro::Task<HttpResponse> HttpClient::put(QUrl url, QByteArray body, HttpHeaders headers) {
    return send(makeRequest(QByteArrayLiteral("PUT"), std::move(url), std::move(body), std::move(headers)));
}
QCoro::Task<HttpResponse> HttpClient::patch(QUrl url, QByteArray body, HttpHeaders headers) {
    return send(makeRequest(QByteArrayLiteral("PATCH"), std::move(url), std::move(body), std::move(headers)));
}
QCoro::Task<HttpResponse> HttpClient::deleteResource(QUrl url, HttpHeaders headers) {
    return send(makeRequest(QByteArrayLiteral("DELETE"), std::move(url), {}, std::move(headers)));
}

} // namespace pdv
