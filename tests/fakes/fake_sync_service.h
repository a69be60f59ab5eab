#pragma once

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QUrl>

#include <deque>
#include <functional>
#include <vector>

namespace pdv::test {

/// The back office and the sync service on 127.0.0.1: hands out tokens, takes uploads, answers write
/// checkpoints and keeps each download stream open, writing the NDJSON lines the test gives it.
class FakeSyncService final : public QAbstractHttpServer {
public:
    struct Call {
        QString path;
        QByteArray authorization;
        QByteArray body;
        QByteArray idempotencyKey;
    };

    FakeSyncService() { m_port = listen(QHostAddress::LocalHost, 0); }

    [[nodiscard]] QString url(const QString &path = {}) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }

    /// Writes one line to the newest open stream.
    void send(const QByteArray &line) {
        if (!m_stream) return;
        const QByteArray data = line + '\n';
        m_stream->write(QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n");
        m_stream->flush();
    }
    /// Writes bytes as they are, with no line end, to the newest open stream.
    void sendRaw(const QByteArray &bytes) {
        if (!m_stream) return;
        m_stream->write(QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n");
        m_stream->flush();
    }
    /// Cuts the newest open stream as a lost link does, with no end of the chunked body.
    void cutStream() {
        if (m_stream) m_stream->abort();
    }
    [[nodiscard]] int streamCount() const { return int(streams.size()); }
    [[nodiscard]] std::vector<Call> uploads() const { return only(QStringLiteral("/powersync/sync-updates")); }
    [[nodiscard]] std::vector<Call> tokenRequests() const { return only(QStringLiteral("/auth")); }

    /// The answers to the next uploads; 204 once they run out.
    std::deque<int> uploadStatuses;
    /// The body of an upload answered with anything but 204.
    QByteArray refusalBody = "recusado";
    /// The answer to the token request.
    int tokenStatus = 200;
    QByteArray writeCheckpoint = "1";
    /// Lines written to each new stream as soon as it opens.
    std::function<std::vector<QByteArray>(int streamNumber)> onStream = [](int) { return std::vector<QByteArray>{}; };

    std::vector<Call> calls;
    std::vector<Call> streams;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override {
        Call call{request.url().path(), {}, request.body(), {}};
        for (const auto &[name, value] : request.headers()) {
            if (name.compare("authorization", Qt::CaseInsensitive) == 0) call.authorization = value;
            if (name.compare("idempotency-key", Qt::CaseInsensitive) == 0) call.idempotencyKey = value;
        }
        calls.push_back(call);
        if (call.path == QLatin1String("/sync/stream")) {
            streams.push_back(call);
            m_stream = socket;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/x-ndjson\r\nTransfer-Encoding: chunked\r\n\r\n");
            for (const QByteArray &line : onStream(int(streams.size()))) send(line);
            return true;
        }
        int status = 404;
        QByteArray body;
        if (call.path == QLatin1String("/auth")) {
            status = tokenStatus;
            body = tokenStatus == 200 ? "{\"accessToken\":\"tok-" + QByteArray::number(int(tokenRequests().size())) + "\"}"
                                      : QByteArray("{}");
        } else if (call.path == QLatin1String("/powersync/sync-updates")) {
            status = 204;
            if (!uploadStatuses.empty()) {
                status = uploadStatuses.front();
                uploadStatuses.pop_front();
            }
            if (status != 204) body = refusalBody;
        } else if (call.path == QLatin1String("/write-checkpoint2.json")) {
            status = 200;
            body = "{\"data\":{\"write_checkpoint\":\"" + writeCheckpoint + "\"}}";
        }
        QHttpServerResponder responder = makeResponder(request, socket);
        responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(status));
        responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(body.size()));
        responder.writeBody(body);
        return true;
    }
    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

private:
    [[nodiscard]] std::vector<Call> only(const QString &path) const {
        std::vector<Call> found;
        for (const auto &call : calls) {
            if (call.path == path) found.push_back(call);
        }
        return found;
    }

    quint16 m_port = 0;
    QPointer<QTcpSocket> m_stream;
};

} // namespace pdv::test
