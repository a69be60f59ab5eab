#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace pdv {

class Clock;

enum class RequestAttemptOrigin { login, checkin };
enum class RequestAttemptStatus { success, failure };

/// The stored name: "login", "checkin", "success", "failure".
[[nodiscard]] QString enumName(RequestAttemptOrigin origin);
[[nodiscard]] QString enumName(RequestAttemptStatus status);
/// "RequestAttemptOrigin." / "RequestAttemptStatus." and the name.
[[nodiscard]] QString toString(RequestAttemptOrigin origin);
[[nodiscard]] QString toString(RequestAttemptStatus status);

/// One login attempt at the back office and, on failure, why it failed.
struct RequestAttemptEntity {
    std::optional<qint64> id;   // none until stored
    RequestAttemptOrigin origin = RequestAttemptOrigin::login;
    RequestAttemptStatus status = RequestAttemptStatus::success;
    std::optional<QString> errorType;
    std::optional<QString> failureCategory;
    std::optional<int> httpStatusCode;
    std::optional<QString> message;
    QDateTime attemptedAt;

    struct Details {
        std::optional<QString> errorType;
        std::optional<QString> failureCategory;
        std::optional<int> httpStatusCode;
    };
    /// A login attempt stamped with the clock's local time.
    [[nodiscard]] static RequestAttemptEntity now(const Clock &clock, std::optional<QString> message,
                                                  RequestAttemptStatus status, Details details = {});

    bool operator==(const RequestAttemptEntity &) const = default;
};

} // namespace pdv
