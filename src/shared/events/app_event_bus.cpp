/*
 * Holds the one queued controller that all emitters and subscribers share, created on first use.
 */
#include "shared/events/app_event_bus.h"

namespace pdv {

namespace {

const StreamController<AppEventPtr> &controller() {
    static const StreamController<AppEventPtr> instance(Delivery::Queued, QStringLiteral("APP EVENT BUS"));
    return instance;
}

} // namespace

void AppEventBus::emitEvent(AppEventPtr event) {
    // A null event is dropped, so no listener receives one.
    if (event) controller().add(std::move(event));
}

Stream<AppEventPtr> AppEventBus::events() { return controller().stream(); }

} // namespace pdv
