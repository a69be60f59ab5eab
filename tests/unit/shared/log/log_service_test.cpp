/*
 * Checks what Logger hands to its sink: only the levels from the minimum up in a debug build,
 * nothing in a release build, and no exception from the sink back to the caller.
 */
#include "shared/log/log_service.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

struct Captured {
    std::vector<QString> lines;
    // The sink writes into this object, so it must outlive the logger that holds the sink.
    Logger::Sink sink() {
        return [this](LogLevel, const QString &line) { lines.push_back(line); };
    }
};

void logEveryLevel(const Logger &logger) {
    logger.log(LogLevel::Debug, QStringLiteral("(T) d"));
    logger.log(LogLevel::Info, QStringLiteral("(T) i"));
    logger.log(LogLevel::Warning, QStringLiteral("(T) w"));
    logger.log(LogLevel::Error, QStringLiteral("(T) e"), QStringLiteral("boom"));
    logger.log(LogLevel::Fatal, QStringLiteral("(T) f"));
}

TEST(Logger, debugBuildWritesWarningAndAbove) {
    Captured captured;
    logEveryLevel(Logger(true, LogLevel::Warning, captured.sink()));
    // The minimum itself passes, and an error given with the message is appended after a
    // separator.
    EXPECT_EQ(captured.lines, (std::vector<QString>{QStringLiteral("[W] (T) w"), QStringLiteral("[E] (T) e | erro: boom"),
                                                   QStringLiteral("[F] (T) f")}));
}

TEST(Logger, releaseBuildWritesNothing) {
    Captured captured;
    logEveryLevel(Logger(false, LogLevel::Warning, captured.sink()));
    EXPECT_TRUE(captured.lines.empty());
}

TEST(Logger, aFailingSinkNeverReachesTheCaller) {
    const Logger logger(true, LogLevel::Debug, [](LogLevel, const QString &) { throw std::runtime_error("disco cheio"); });
    EXPECT_NO_THROW(logger.log(LogLevel::Error, QStringLiteral("x")));
}

} // namespace
} // namespace pdv
