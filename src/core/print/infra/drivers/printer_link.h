#pragma once

#include "shared/async/scheduler.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>

namespace pdv {

/// A byte stream to a network printer. Every operation started calls its `done` exactly once, on the UI
/// thread: with an empty text when it succeeded, with the failure's text otherwise; close() ends what is
/// still pending with a failure, so a waiting caller is never left hanging.
class PrinterLink {
public:
    using Done = std::function<void(const QString &error)>;

    virtual ~PrinterLink() = default;
    virtual void open(const QString &host, quint16 port, Done done) = 0;
    /// `done` once every byte has been handed over to the system.
    virtual void write(const QByteArray &bytes, Done done) = 0;
    /// Bytes nobody waits for: a link may hold them back to go with the next write, or on its own on the
    /// next turn of the event loop, in the same order. A failure shows in what is written next.
    virtual void queue(const QByteArray &bytes) {
        write(bytes, [](const QString &) {});
    }
    virtual void close() = 0;
};

using PrinterLinkFactory = std::function<std::unique_ptr<PrinterLink>()>;

/// One operation of a link, started when this is made, for a coroutine to await in a named local (copies
/// share the one operation, since the coroutine machinery copies what it awaits). The await
/// gives true when `done` reported success and throws SocketError with the failure's text; with a scheduler,
/// it gives false once `limit` passed first, and a later `done` is dropped. An operation that already ended
/// doesn't suspend; one that ends later resumes its coroutine from the event loop, never from inside the
/// link's call (a close() that fails what is pending must not run the waiting code under its feet).
class LinkStep {
public:
    /// The scheduler, when given, must outlive the operation.
    explicit LinkStep(const std::function<void(PrinterLink::Done)> &start, Scheduler *scheduler = nullptr,
                      std::chrono::milliseconds limit = {});

    [[nodiscard]] bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> awaiting);
    bool await_resume();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

/// A link over a TCP socket.
[[nodiscard]] std::unique_ptr<PrinterLink> makeTcpPrinterLink();

} // namespace pdv
