#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace pdv {

/// A failure value that the safe gateway variants return instead of throwing. Only
/// AppFailureMapper::fromException makes one; the kinds below add no data, so copies never slice.
class AppFailure : public std::exception {
public:
    enum class Kind { Unexpected, Server, Unauthorized, Connection, Timeout };

    [[nodiscard]] Kind kind() const noexcept { return m_kind; }
    [[nodiscard]] const QString &message() const noexcept { return m_message; }
    /// What was thrown, unchanged.
    [[nodiscard]] const std::exception_ptr &cause() const noexcept { return m_cause; }
    /// Set for ServerFailure when the server gave one.
    [[nodiscard]] std::optional<int> statusCode() const noexcept { return m_statusCode; }
    [[nodiscard]] const char *what() const noexcept override { return m_what.constData(); }

protected:
    AppFailure(Kind kind, QString message, std::exception_ptr cause,
               std::optional<int> statusCode = std::nullopt);

private:
    Kind m_kind;
    QString m_message;
    std::exception_ptr m_cause;
    std::optional<int> m_statusCode;
    QByteArray m_what;
};

class UnexpectedFailure : public AppFailure {
public:
    UnexpectedFailure(QString message, std::exception_ptr cause);
};

class ServerFailure : public AppFailure {
public:
    ServerFailure(QString message, std::exception_ptr cause, std::optional<int> statusCode);
};

class UnauthorizedFailure : public AppFailure {
public:
    UnauthorizedFailure(QString message, std::exception_ptr cause);
};

class ConnectionFailure : public AppFailure {
public:
    ConnectionFailure(QString message, std::exception_ptr cause);
};

class TimeoutFailure : public AppFailure {
public:
    TimeoutFailure(QString message, std::exception_ptr cause);
};

/// Turns whatever was thrown into the failure value that the screens show.
class AppFailureMapper {
public:
    [[nodiscard]] static AppFailure fromException(const std::exception_ptr &error) noexcept;
};

} // namespace pdv
