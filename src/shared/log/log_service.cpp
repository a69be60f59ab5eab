/*
 * Filters log messages by level, formats the accepted ones into a line and hands it to a sink. The
 * static functions of LogService all go through one shared Logger, created on first use with Qt's
 * message handler as its sink. Installing another logger assigns over that same object, so later
 * calls use the new settings.
 */
#include "shared/log/log_service.h"

#include "shared/errors/error_detail.h"
#include "shared/errors/errors.h"
#include "shared/log/logger_install.h"

#include <QMessageLogger>

namespace pdv {

namespace {

QString label(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return QStringLiteral("[D]");
    case LogLevel::Info: return QStringLiteral("[I]");
    case LogLevel::Warning: return QStringLiteral("[W]");
    case LogLevel::Error: return QStringLiteral("[E]");
    case LogLevel::Fatal: return QStringLiteral("[F]");
    }
    return {};
}

// Hands the line to Qt's message handler, so that main decides where it ends up.
void writeToQt(LogLevel level, const QString &line) {
    const QByteArray text = line.toUtf8();
    QMessageLogger logger;
    switch (level) {
    // The fixed "%s" format keeps percent signs in a message from being read as format specifiers.
    case LogLevel::Debug: logger.debug("%s", text.constData()); break;
    case LogLevel::Info: logger.info("%s", text.constData()); break;
    case LogLevel::Warning: logger.warning("%s", text.constData()); break;
    case LogLevel::Error:
    // Fatal lines go out as critical because Qt's own fatal call would end the program.
    case LogLevel::Fatal: logger.critical("%s", text.constData()); break;
    }
}

} // namespace

Logger::Logger(bool enabled, LogLevel minimum, Sink sink)
    : m_enabled(enabled), m_minimum(minimum), m_sink(std::move(sink)) {}

bool Logger::writes(LogLevel level) const noexcept {
    // The levels compare by declaration order: with Warning (2) as minimum, Info (1) is dropped
    // and Error (3) passes. An empty sink counts as disabled, since calling it would throw.
    return m_enabled && m_sink && static_cast<int>(level) >= static_cast<int>(m_minimum);
}

void Logger::log(LogLevel level, const QString &message, const QString &error) const noexcept {
    if (!writes(level)) return;
    try {
        m_sink(level, formatLine(level, message, error));
    } catch (...) {
        // Logging must never disturb the caller.
    }
}

QString Logger::formatLine(LogLevel level, const QString &message, const QString &error) {
    QString line = label(level) + QLatin1Char(' ') + message;
    if (!error.isEmpty()) line += QStringLiteral(" | erro: ") + error;
    return line;
}

namespace {

Logger &currentLogger() {
    static Logger instance(LogService::enabledInThisBuild(), LogLevel::Warning, writeToQt);
    return instance;
}

} // namespace

const Logger &LogService::logger() { return currentLogger(); }

// The assignment keeps the object's address, so a reference obtained earlier from logger() sees
// the new settings.
void installLogger(Logger logger) { currentLogger() = std::move(logger); }

Logger::Sink qtLogSink() { return writeToQt; }

void LogService::d(const QString &message) noexcept { logger().log(LogLevel::Debug, message); }
void LogService::i(const QString &message) noexcept { logger().log(LogLevel::Info, message); }
void LogService::w(const QString &message) noexcept { logger().log(LogLevel::Warning, message); }
void LogService::e(const QString &message) noexcept { logger().log(LogLevel::Error, message); }
void LogService::f(const QString &message) noexcept { logger().log(LogLevel::Fatal, message); }

void LogService::e(const QString &message, const std::exception &error) noexcept {
    // Tested here as well as in log(), so that no error text is built for a line that would be
    // dropped.
    if (!logger().writes(LogLevel::Error)) return;
    try {
        logger().log(LogLevel::Error, message, errorLogText(error));
    } catch (...) {
    }
}

void LogService::e(const QString &message, const std::exception_ptr &error) noexcept {
    if (!logger().writes(LogLevel::Error)) return;
    // The error text is built before log() is entered, outside its try block; an exception
    // escaping this noexcept function would terminate the program.
    try {
        logger().log(LogLevel::Error, message, errorLogText(error));
    } catch (...) {
    }
}

void LogService::f(const QString &message, const std::exception_ptr &error) noexcept {
    if (!logger().writes(LogLevel::Fatal)) return;
    try {
        logger().log(LogLevel::Fatal, message, errorLogText(error));
    } catch (...) {
    }
}

} // namespace pdv
