#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <qcorotask.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace pdv::test {

/// Runs a task to completion in a nested event loop and returns its result; rethrows what the task threw.
/// (QCoro::waitFor never returns when the awaited task throws.)
template <class T>
T runTask(QCoro::Task<T> task) {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr failure;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
    auto runner = [](QCoro::Task<T> inner, QEventLoop &l, bool &d, std::exception_ptr &f, auto &r) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(inner);
            } else {
                r.emplace(co_await std::move(inner));
            }
        } catch (...) {
            f = std::current_exception();
        }
        d = true;
        l.quit();
    };
    auto running = runner(std::move(task), loop, done, failure, result);
    if (!done) loop.exec();
    if (failure) std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}

/// Runs a task for at most `bound` in a nested event loop: its result, or nothing when it had not finished by
/// then (a dialog that never closed, say), so that the test fails naming it instead of waiting forever.
/// Rethrows what the task threw. The task may still finish later: it then writes only to state of its own.
template <class T>
auto runTaskWithin(QCoro::Task<T> task, std::chrono::milliseconds bound)
    -> std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> {
    using Result = std::conditional_t<std::is_void_v<T>, bool, T>;
    struct State {
        QEventLoop loop;
        bool done = false;
        std::exception_ptr failure;
        std::optional<Result> result;
    };
    auto state = std::make_shared<State>();
    auto runner = [](QCoro::Task<T> inner, std::shared_ptr<State> s) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(inner);
                s->result.emplace(true);
            } else {
                s->result.emplace(co_await std::move(inner));
            }
        } catch (...) {
            s->failure = std::current_exception();
        }
        s->done = true;
        s->loop.quit();
    };
    auto running = runner(std::move(task), state);
    if (!state->done) {
        QTimer::singleShot(bound, &state->loop, &QEventLoop::quit);
        state->loop.exec();
    }
    if (state->failure) std::rethrow_exception(state->failure);
    if (!state->done) return std::nullopt;
    return std::move(state->result);
}

/// Delivers everything posted to the event loop so far (queued events, finished timers of zero delay).
inline void drainEvents() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace pdv::test
