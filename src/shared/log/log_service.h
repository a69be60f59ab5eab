#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace pdv {

enum class LogLevel { Debug, Info, Warning, Error, Fatal };

/// A leveled logger: drops what is below its minimum level, and everything when it is disabled.
class Logger {
public:
    using Sink = std::function<void(LogLevel level, const QString &line)>;

    Logger(bool enabled, LogLevel minimum, Sink sink);

    /// Never throws: a failing sink is ignored.
    void log(LogLevel level, const QString &message, const QString &error = {}) const noexcept;
    [[nodiscard]] bool writes(LogLevel level) const noexcept;

    /// One line: the level's label, the message and the error when there is one.
    [[nodiscard]] static QString formatLine(LogLevel level, const QString &message, const QString &error);

private:
    bool m_enabled;
    LogLevel m_minimum;
    Sink m_sink;
};

/// The program's single logger. Messages start with a component tag, as in "(JOBS): ".
/// Minimum level warning; a release build writes nothing.
class LogService {
public:
    static void d(const QString &message) noexcept;
    static void i(const QString &message) noexcept;
    static void w(const QString &message) noexcept;
    static void e(const QString &message) noexcept;
    static void e(const QString &message, const std::exception &error) noexcept;
    static void e(const QString &message, const std::exception_ptr &error) noexcept;
    static void f(const QString &message) noexcept;
    static void f(const QString &message, const std::exception_ptr &error) noexcept;

    [[nodiscard]] static const Logger &logger();
    /// Whether this build writes logs at all (debug builds only).
    [[nodiscard]] static constexpr bool enabledInThisBuild() noexcept {
#ifdef QT_NO_DEBUG
        return false;
#else
        return true;
#endif
    }
};

} // namespace pdv
