/*
 * Reads each request only as far as the end of its headers, records its target with the socket,
 * and leaves the connection waiting until answer() writes a JSON reply and closes it. Qt signals
 * drive the reading, so requests grows only while the event loop runs, in the order the headers
 * were completed.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>
#include <vector>

namespace pdv::test {

/// An HTTP peer on 127.0.0.1 that keeps every request open until the test answers it, in whatever order
/// the test likes. Only bodiless requests (GET) are read.
class DeferredHttpServer {
public:
    struct Pending {
        QString path;   // with its query, as it arrived
        QPointer<QTcpSocket> socket;
        bool answered = false;
    };

    DeferredHttpServer() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // Shared by the copies of the lambda, one buffer per connection, because a
                // request's headers may arrive over several readyRead signals.
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0) return;
                    const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
                    buffer->clear();
                    // "GET /a?b=1 HTTP/1.1" splits into three parts and stores "/a?b=1"; value()
                    // yields an empty path if there is no second part.
                    requests.push_back({QString::fromLatin1(requestLine.value(1)), socket});
                });
            }
        });
    }

    [[nodiscard]] QUrl url(const QString &path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

    /// Answers the index-th request received.
    void answer(size_t index, int status, const QByteArray &body) {
        // Throws std::out_of_range if that request has not arrived yet.
        Pending &pending = requests.at(index);
        if (pending.answered || !pending.socket) return;
        pending.answered = true;
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + " X\r\n";
        reply += "Content-Type: application/json\r\nConnection: close\r\n";
        reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        pending.socket->write(reply);
        pending.socket->flush();
        // Closes only after the bytes still queued are written.
        pending.socket->disconnectFromHost();
    }

    std::vector<Pending> requests;

private:
    QTcpServer m_server;
};

} // namespace pdv::test
