#pragma once

class QQmlApplicationEngine;
class QString;

namespace pdv {

/// For the cold-start benchmark (bench/cold_start.py): with PDV_STARTUP_TRACE set in the environment, writes
/// to stderr, in CLOCK_MONOTONIC nanoseconds, when the engine's first window is first exposed ("mapped") and
/// when the first frame showing a visible item named contentName is on screen ("content"); with an empty
/// name, the first frame counts. Does nothing otherwise.
void traceStartUp(QQmlApplicationEngine &engine, const QString &contentName);

} // namespace pdv
