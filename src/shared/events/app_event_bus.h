#pragma once

#include "shared/async/stream.h"
#include "shared/events/app_event.h"

#include <type_traits>

namespace pdv {

/// The process-wide broadcast of AppEvent. Delivery is queued (no listener runs inside emit), nothing is
/// replayed, and a subscriber to a type also receives its subtypes.
class AppEventBus {
public:
    template <class E>
        requires std::is_base_of_v<AppEvent, E>
    static void emit(E event) {
        emitEvent(std::make_shared<const E>(std::move(event)));
    }
    static void emitEvent(AppEventPtr event);

    /// A new stream of the events that are a T; each listen is an independent subscription.
    template <class T = AppEvent>
        requires std::is_base_of_v<AppEvent, T>
    [[nodiscard]] static Stream<std::shared_ptr<const T>> on() {
        const Stream<AppEventPtr> all = events();
        return Stream<std::shared_ptr<const T>>([all](typename Stream<std::shared_ptr<const T>>::Listener listener) {
            return all.listen([listener = std::move(listener)](const AppEventPtr &event) {
                if (auto typed = std::dynamic_pointer_cast<const T>(event)) listener(typed);
            });
        });
    }

private:
    static Stream<AppEventPtr> events();
};

} // namespace pdv
