// How many rows the benchmarks lay out. The CI check runs every benchmark once over small data
// (PDV_BENCH_SMOKE=1): it proves each still runs to its end, in seconds; the figures come from full runs.
#pragma once

#include <QtGlobal>

#include <algorithm>

namespace bench {

inline bool smokeRun() {
    static const bool smoke = qEnvironmentVariableIntValue("PDV_BENCH_SMOKE") == 1;
    return smoke;
}

/// `full`, or a fiftieth of it (at least one) in a smoke run.
inline int sized(int full) { return smokeRun() ? std::max(1, full / 50) : full; }

} // namespace bench
