#pragma once

#include "shared/log/log_service.h"

namespace pdv {

/// Replaces the program's logger (LogService's) from now on. Call it before any other thread logs. The
/// test main installs one that writes in every build type, so tests read what was logged in each.
void installLogger(Logger logger);

/// The sink of the program's logger: Qt's message handler, so that main decides where lines end up.
[[nodiscard]] Logger::Sink qtLogSink();

} // namespace pdv
