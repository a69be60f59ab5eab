// One main for the benchmarks: a Qt application object, so that queued deliveries can run, and the terminal's
// own heap policy, so that what is measured allocates as the terminal does.
#include "infrastructure/platform/heap_policy.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

int main(int argc, char **argv) {
    pdv::applyHeapPolicy();
    QCoreApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
