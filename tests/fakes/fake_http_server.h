/*
 * Gives a test a real HTTP or HTTPS endpoint on a free loopback port chosen by the system. The
 * base class parses an arriving request and passes it to handleRequest, which records it in
 * requests, asks handler for a Reply and writes that to the socket. A test sets handler before the
 * client sends, points the client at url() and reads requests afterwards. Serving runs on the Qt
 * event loop, so that loop must turn while a test waits.
 */
#pragma once

#include "support/wait_until.h"

#include <QAbstractHttpServer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <utility>
#include <vector>

namespace pdv::test {

/// An HTTP peer on 127.0.0.1 that records each request and answers from a script.
class FakeHttpServer final : public QAbstractHttpServer {
public:
    struct Request {
        QByteArray method;
        QString path;
        /// The path as it arrived, percent-encoding kept.
        QString encodedPath;
        /// The query as it arrived, percent-encoding kept; empty without one.
        QString query;
        std::vector<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;

        // Names match without regard to case, and the first of repeated headers wins. An absent
        // header and an empty value both give an empty array; hasHeader tells them apart.
        [[nodiscard]] QByteArray header(QByteArrayView name) const {
            for (const auto &[key, value] : headers) {
                if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0) return value;
            }
            return {};
        }
        [[nodiscard]] bool hasHeader(QByteArrayView name) const {
            for (const auto &entry : headers) {
                if (QByteArrayView(entry.first).compare(name, Qt::CaseInsensitive) == 0) return true;
            }
            return false;
        }
    };
    struct Reply {
        // Not explicit, so a handler declared to return Reply can return a bare status: 404
        // becomes a Reply with that status, no extra headers and an empty body.
        Reply(int status_ = 200, QByteArray body_ = {}, std::vector<std::pair<QByteArray, QByteArray>> headers_ = {})
            : status(status_), body(std::move(body_)), headers(std::move(headers_)) {}
        /// Never answers.
        static Reply stalled() {
            Reply reply;
            reply.stall = true;
            return reply;
        }
        int status = 200;
        QByteArray body;
        std::vector<std::pair<QByteArray, QByteArray>> headers;
        bool stall = false;
    };
    using Handler = std::function<Reply(const Request &)>;

    FakeHttpServer() { m_port = listen(QHostAddress::LocalHost, 0); }
    /// Answers over TLS with this certificate.
    FakeHttpServer(const QSslCertificate &certificate, const QSslKey &key) : m_scheme(QStringLiteral("https")) {
        // The TLS set-up has to come before listen, which creates the server socket.
        sslSetup(certificate, key);
        m_port = listen(QHostAddress::LocalHost, 0);
    }

    [[nodiscard]] QUrl url(const QString &path) const {
        // The path goes in last, so an escape in it such as %20 is not taken for a place marker by
        // a later arg. It must start with a slash to follow the port.
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(m_scheme).arg(m_port).arg(path));
    }
    [[nodiscard]] quint16 port() const { return m_port; }

    Handler handler = [](const Request &) { return Reply{}; };
    std::vector<Request> requests;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override {
        Request recorded;
        recorded.method = methodName(request.method());
        // This form is decoded: for "/a%2Fb" it holds "/a/b", while encodedPath keeps "/a%2Fb".
        recorded.path = request.url().path();
        recorded.encodedPath = request.url().path(QUrl::FullyEncoded);
        recorded.query = request.url().query(QUrl::FullyEncoded);
        for (const auto &entry : request.headers()) recorded.headers.emplace_back(entry.first, entry.second);
        recorded.body = request.body();
        // Recorded before the handler runs, so a handler that counts requests sees 1 on the first,
        // and stalled requests are recorded too.
        requests.push_back(recorded);
        const Reply reply = handler(recorded);
        // Returning true claims the request, so the base does not turn to missingHandler.
        if (reply.stall) return true;
        QHttpServerResponder responder = makeResponder(request, socket);
        responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
        for (const auto &[name, value] : reply.headers) responder.writeHeader(name, value);
        responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(reply.body.size()));
        responder.writeBody(reply.body);
        return true;
    }
    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

private:
    static QByteArray methodName(QHttpServerRequest::Method method) {
        switch (method) {
        case QHttpServerRequest::Method::Get: return "GET";
        case QHttpServerRequest::Method::Post: return "POST";
        case QHttpServerRequest::Method::Put: return "PUT";
        case QHttpServerRequest::Method::Patch: return "PATCH";
        case QHttpServerRequest::Method::Delete: return "DELETE";
        case QHttpServerRequest::Method::Head: return "HEAD";
        default: return "OTHER";
        }
    }

    QString m_scheme = QStringLiteral("http");
    quint16 m_port = 0;
};

} // namespace pdv::test
