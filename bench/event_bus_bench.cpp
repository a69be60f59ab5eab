// Cost of one event going through the bus to its typed listeners, as a table event reaches a screen.
#include "database/events/database_events.h"
#include "shared/events/app_event_bus.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

void BM_EmitAndDeliver(benchmark::State &state) {
    const auto listeners = static_cast<int>(state.range(0));
    int received = 0;
    std::vector<pdv::Subscription> subscriptions;
    for (int i = 0; i < listeners; ++i) {
        subscriptions.push_back(pdv::AppEventBus::on<pdv::DatabaseReadyEvent>().listen([&](const auto &) { ++received; }));
    }
    for (auto _ : state) {
        pdv::AppEventBus::emit(pdv::DatabaseReadyEvent{});
        QCoreApplication::processEvents();
    }
    benchmark::DoNotOptimize(received);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EmitAndDeliver)->Arg(1)->Arg(8);

} // namespace
