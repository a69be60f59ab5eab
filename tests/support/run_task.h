#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <qcorotask.h>

#include <exception>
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

/// Delivers everything posted to the event loop so far (queued events, finished timers of zero delay).
inline void drainEvents() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace pdv::test
