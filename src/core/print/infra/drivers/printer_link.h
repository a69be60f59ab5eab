#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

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
    virtual void close() = 0;
};

using PrinterLinkFactory = std::function<std::unique_ptr<PrinterLink>()>;

/// One operation of a link as a future: finished when `done` reports success, with SocketError carrying the
/// failure's text otherwise.
[[nodiscard]] QFuture<void> linkOperation(const std::function<void(PrinterLink::Done)> &start);

/// A link over a TCP socket.
[[nodiscard]] std::unique_ptr<PrinterLink> makeTcpPrinterLink();

} // namespace pdv
