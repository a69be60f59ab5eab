#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace pdv {

/// Base of the exceptions that domain code, gateways and repositories throw. The message is meant for
/// the operator; what() gives the text form (usually the message itself) as UTF-8.
class PdvError : public std::exception {
public:
    explicit PdvError(QString message);
    [[nodiscard]] const QString &message() const noexcept { return m_message; }
    /// The text shown to the operator or logged.
    [[nodiscard]] const QString &text() const noexcept { return m_text; }
    [[nodiscard]] const char *what() const noexcept override { return m_what.constData(); }
    /// What only the log may carry (a statement's text, a library's own message); empty for most errors.
    [[nodiscard]] const QString &detail() const noexcept { return m_detail; }

protected:
    PdvError(QString message, QString text);
    /// Sets the log's detail; what() carries it too, after the text.
    void setDetail(QString detail);

private:
    QString m_message;
    QString m_text;
    QString m_detail;
    QByteArray m_what;
};

/// A rule of the domain broken by the input. Other validation errors derive from it.
class ValidationDomainError : public PdvError {
public:
    using PdvError::PdvError;
};

/// A row or entity that must exist is missing.
class NotFoundDomainError : public PdvError {
public:
    explicit NotFoundDomainError(QString message);
};

/// A gateway could not reach its server.
class ConnectionError : public PdvError {
public:
    using PdvError::PdvError;
};

/// A server answered with an unexpected status, or the request failed otherwise.
class ApiError : public PdvError {
public:
    explicit ApiError(QString message, std::optional<int> status = std::nullopt);
    [[nodiscard]] std::optional<int> status() const noexcept { return m_status; }

private:
    std::optional<int> m_status;
};

/// A shared record that the server says is gone.
class NotFoundApiError : public ApiError {
public:
    explicit NotFoundApiError(QString message);
};

class FiscalError : public PdvError {
public:
    using PdvError::PdvError;
};

class PolicyError : public PdvError {
public:
    using PdvError::PdvError;
};

class PermissionError : public PdvError {
public:
    using PdvError::PdvError;
};

class MissingFieldError : public PdvError {
public:
    using PdvError::PdvError;
};

class ValueNotSupported : public PdvError {
public:
    using PdvError::PdvError;
};

class InternalError : public PdvError {
public:
    using PdvError::PdvError;
};

/// A printer that can't be reached; carries the printer's name.
class PrinterOff : public PdvError {
public:
    explicit PrinterOff(QString printerName);
    [[nodiscard]] const QString &printerName() const noexcept { return message(); }
};

/// The shared table is locked by another terminal.
class MesaAlreadyLockedError : public PdvError {
public:
    MesaAlreadyLockedError();
    /// Names who holds the table, as far as the server's answer says (either may be empty).
    MesaAlreadyLockedError(const QString &usuarioNome, const QString &terminalNome);
};

/// The back office refused an upload of local changes.
class UploadSyncError : public PdvError {
public:
    explicit UploadSyncError(QString message);
    /// Answered by the back office with `status` (anything but 204), saying `backOfficeMessage`.
    UploadSyncError(QString message, int status, QString backOfficeMessage);

    /// The back office's status; 0 when it did not answer.
    [[nodiscard]] int status() const noexcept { return m_status; }
    [[nodiscard]] const QString &backOfficeMessage() const noexcept { return m_backOfficeMessage; }

private:
    int m_status = 0;
    QString m_backOfficeMessage;
};

/// A service used before it was set up, or in a state that forbids the call.
class StateError : public PdvError {
public:
    using PdvError::PdvError;
};

/// An asynchronous operation ran past its time limit.
class TimeoutError : public PdvError {
public:
    using PdvError::PdvError;
};

/// A failure below HTTP: socket, TLS handshake or protocol. Gateways turn it into a ConnectionError.
class TransportError : public PdvError {
public:
    using PdvError::PdvError;
};

/// The connection could not be made or broke off (refused, reset, host not found).
class SocketError : public TransportError {
public:
    using TransportError::TransportError;
};

/// The TLS handshake failed or the peer's certificate was refused; never ignored.
class TlsError : public TransportError {
public:
    using TransportError::TransportError;
};

/// The peer broke the HTTP protocol, or redirected where the request may not follow.
class ProtocolError : public TransportError {
public:
    using TransportError::TransportError;
};

/// No handler answers on a platform channel (always so on a desktop).
class MissingPluginError : public PdvError {
public:
    using PdvError::PdvError;
};

/// The platform's handler of a channel call answered with an error of its own.
class PlatformError : public PdvError {
public:
    using PdvError::PdvError;
};

/// The text form of any thrown object: what() for a std::exception, a fixed text otherwise. Shown to the
/// operator: an error's detail stays out of it.
[[nodiscard]] QString errorText(const std::exception &error);
[[nodiscard]] QString errorText(const std::exception_ptr &error);
/// The text form with the error's detail, for the log.
[[nodiscard]] QString errorLogText(const std::exception &error);
[[nodiscard]] QString errorLogText(const std::exception_ptr &error);

} // namespace pdv
