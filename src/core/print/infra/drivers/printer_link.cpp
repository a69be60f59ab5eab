#include "core/print/infra/drivers/printer_link.h"

#include "shared/errors/errors.h"

#include <QPromise>
#include <QTcpSocket>

#include <vector>

namespace pdv {

namespace {

/// Signals of the socket drive the pending operations; nothing here waits.
class TcpPrinterLink final : public PrinterLink {
public:
    TcpPrinterLink() {
        QObject::connect(&m_socket, &QTcpSocket::connected, &m_socket, [this] { finishOpen({}); });
        QObject::connect(&m_socket, &QTcpSocket::bytesWritten, &m_socket, [this](qint64) {
            if (m_socket.bytesToWrite() == 0) finishWrites({});
        });
        QObject::connect(&m_socket, &QTcpSocket::errorOccurred, &m_socket, [this](QAbstractSocket::SocketError) {
            failAll(m_socket.errorString());
        });
        QObject::connect(&m_socket, &QTcpSocket::disconnected, &m_socket,
                         [this] { failAll(QStringLiteral("A impressora encerrou a conexão")); });
    }
    ~TcpPrinterLink() override { close(); }
    TcpPrinterLink(const TcpPrinterLink &) = delete;
    TcpPrinterLink &operator=(const TcpPrinterLink &) = delete;

    void open(const QString &host, quint16 port, Done done) override {
        m_open = std::move(done);
        m_socket.connectToHost(host, port);
    }

    void write(const QByteArray &bytes, Done done) override {
        if (m_socket.state() != QAbstractSocket::ConnectedState) {
            done(QStringLiteral("A conexão com a impressora não está aberta"));
            return;
        }
        m_writes.push_back(std::move(done));
        if (m_socket.write(bytes) != bytes.size()) {
            failAll(m_socket.errorString());
        } else if (m_socket.bytesToWrite() == 0) {
            finishWrites({});
        }
    }

    void close() override {
        if (m_closed) return;
        m_closed = true;
        // A graceful close, so the printer takes the end of the stream as the end of the job; what Qt still
        // buffers is dropped only when the connection never opened or broke.
        if (m_socket.state() == QAbstractSocket::ConnectedState && m_socket.bytesToWrite() == 0) {
            m_socket.disconnectFromHost();
        } else {
            m_socket.abort();
        }
        failAll(QStringLiteral("A conexão com a impressora foi fechada"));
    }

private:
    void finishOpen(const QString &error) {
        if (Done done = std::exchange(m_open, nullptr)) done(error);
    }
    void finishWrites(const QString &error) {
        for (Done &done : std::exchange(m_writes, {})) done(error);
    }
    void failAll(const QString &error) {
        finishOpen(error);
        finishWrites(error);
    }

    QTcpSocket m_socket;
    Done m_open;
    std::vector<Done> m_writes;   // every write waits for the whole buffer to drain
    bool m_closed = false;
};

}   // namespace

QFuture<void> linkOperation(const std::function<void(PrinterLink::Done)> &start) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    start([promise](const QString &error) {
        if (!error.isEmpty()) promise->setException(std::make_exception_ptr(SocketError(error)));
        promise->finish();
    });
    return future;
}

std::unique_ptr<PrinterLink> makeTcpPrinterLink() { return std::make_unique<TcpPrinterLink>(); }

} // namespace pdv
