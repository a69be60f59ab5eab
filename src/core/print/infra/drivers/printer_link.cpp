#include "core/print/infra/drivers/printer_link.h"

#include "shared/errors/errors.h"

#include <QCoreApplication>
#include <QTcpSocket>

#include <optional>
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
            return;
        }
        // Handed to the system now rather than on the next turn of the event loop, which would send each
        // earlier write as a segment of its own and cost a turn per write; what the system can't take yet
        // stays buffered and goes when the socket is writable again.
        m_socket.flush();
        if (m_socket.state() == QAbstractSocket::ConnectedState && m_socket.bytesToWrite() == 0) finishWrites({});
    }

    void queue(const QByteArray &bytes) override {
        if (m_socket.state() != QAbstractSocket::ConnectedState) return;
        // Left in the socket's buffer without a flush: the ticket that nearly always follows in the same
        // turn takes it along in one send, which spares the system a segment and the event loop a round
        // of notifier changes.
        if (m_socket.write(bytes) != bytes.size()) failAll(m_socket.errorString());
    }

    void close() override {
        if (m_closed) return;
        m_closed = true;
        // What was queued goes before the end of the stream.
        if (m_socket.state() == QAbstractSocket::ConnectedState) m_socket.flush();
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

struct LinkStep::State {
    bool ended = false;
    bool inTime = true;
    QString error;
    std::coroutine_handle<> awaiting;
    Scheduler *scheduler = nullptr;
    std::chrono::milliseconds limit{};
    std::optional<Scheduler::TimerId> timer;

    /// One posted call, not a future: a future's watcher costs several event-loop turns per operation.
    static void resumeLater(const std::shared_ptr<State> &state) {
        if (!state->awaiting) return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [state] {
                if (std::coroutine_handle<> awaiting = std::exchange(state->awaiting, {})) awaiting.resume();
            },
            Qt::QueuedConnection);
    }
    void cancelTimer() {
        if (timer) scheduler->cancel(*timer);
        timer.reset();
    }
};

LinkStep::LinkStep(const std::function<void(PrinterLink::Done)> &start, Scheduler *scheduler,
                   std::chrono::milliseconds limit)
    : m_state(std::make_shared<State>()) {
    m_state->scheduler = scheduler;
    m_state->limit = limit;
    start([state = m_state](const QString &error) {
        if (state->ended) return;
        state->ended = true;
        state->error = error;
        state->cancelTimer();
        State::resumeLater(state);
    });
}

bool LinkStep::await_ready() const noexcept { return m_state->ended; }

void LinkStep::await_suspend(std::coroutine_handle<> awaiting) {
    m_state->awaiting = awaiting;
    if (!m_state->scheduler) return;
    m_state->timer = m_state->scheduler->schedule(m_state->limit, [state = m_state] {
        state->timer.reset();
        if (state->ended) return;
        state->ended = true;
        state->inTime = false;
        State::resumeLater(state);
    });
}

bool LinkStep::await_resume() {
    if (!m_state->error.isEmpty()) throw SocketError(m_state->error);
    return m_state->inTime;
}

std::unique_ptr<PrinterLink> makeTcpPrinterLink() { return std::make_unique<TcpPrinterLink>(); }

} // namespace pdv
