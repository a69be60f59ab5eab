#pragma once

#include "shared/async/subscription.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pdv {

namespace detail {
/// Runs fn on the UI thread's event loop after the current step, after everything posted before it.
void postToEventLoop(std::function<void()> fn);
/// Logs a listener's failure; a failing listener stops nothing.
void reportListenerFailure(const QString &streamTag) noexcept;
} // namespace detail

/// A stream of values: every listen makes a new, independent subscription.
template <class T>
class Stream {
public:
    using Listener = std::function<void(const T &)>;
    using SubscribeFn = std::function<Subscription(Listener)>;

    Stream() = default;
    explicit Stream(SubscribeFn subscribe) : m_subscribe(std::move(subscribe)) {}

    [[nodiscard]] Subscription listen(Listener listener) const {
        if (!m_subscribe) return {};
        return m_subscribe(std::move(listener));
    }

    /// The values for which pred holds.
    template <class Pred>
    [[nodiscard]] Stream<T> where(Pred pred) const {
        return Stream<T>([source = *this, pred](Listener listener) {
            return source.listen([pred, listener = std::move(listener)](const T &value) {
                if (pred(value)) listener(value);
            });
        });
    }

    /// Each value passed through fn.
    template <class U, class Fn>
    [[nodiscard]] Stream<U> map(Fn fn) const {
        return Stream<U>([source = *this, fn](typename Stream<U>::Listener listener) {
            return source.listen([fn, listener = std::move(listener)](const T &value) { listener(fn(value)); });
        });
    }

private:
    SubscribeFn m_subscribe;
};

/// How a controller hands values to its listeners.
enum class Delivery {
    Sync,   ///< inside add(), in subscription order
    Queued  ///< after the adder's current step, on the event loop; never inside add()
};

/// The writing end of a broadcast stream. Keeps no history: a value added while nobody listens is
/// dropped. Listeners that are cancelled before a queued delivery don't receive it.
template <class T>
class StreamController {
public:
    explicit StreamController(Delivery delivery = Delivery::Queued, QString tag = {})
        : m_state(std::make_shared<State>()) {
        m_state->delivery = delivery;
        m_state->tag = std::move(tag);
    }

    void add(T value) const {
        std::vector<std::shared_ptr<Record>> targets = m_state->records;
        if (targets.empty()) return;
        if (m_state->delivery == Delivery::Sync) {
            deliver(targets, value, m_state->tag);
            return;
        }
        detail::postToEventLoop([targets = std::move(targets), value = std::move(value), tag = m_state->tag] {
            deliver(targets, value, tag);
        });
    }

    [[nodiscard]] Stream<T> stream() const {
        std::weak_ptr<State> weak = m_state;
        return Stream<T>([weak](typename Stream<T>::Listener listener) -> Subscription {
            auto state = weak.lock();
            if (!state) return {};
            auto record = std::make_shared<Record>(Record{std::move(listener), true});
            state->records.push_back(record);
            return Subscription([weak, record] {
                record->active = false;
                if (auto alive = weak.lock()) std::erase(alive->records, record);
            });
        });
    }

    [[nodiscard]] bool hasListeners() const { return !m_state->records.empty(); }

private:
    struct Record {
        typename Stream<T>::Listener listener;
        bool active;
    };
    struct State {
        Delivery delivery = Delivery::Queued;
        QString tag;
        std::vector<std::shared_ptr<Record>> records;
    };

    static void deliver(const std::vector<std::shared_ptr<Record>> &targets, const T &value, const QString &tag) {
        for (const auto &record : targets) {
            if (!record->active) continue;
            try {
                record->listener(value);
            } catch (...) {
                detail::reportListenerFailure(tag);
            }
        }
    }

    std::shared_ptr<State> m_state;
};

} // namespace pdv
