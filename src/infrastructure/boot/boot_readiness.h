#pragma once

#include <qcorotask.h>

#include <coroutine>
#include <functional>
#include <utility>
#include <vector>

namespace pdv {

/// Whether the boot lists have run. The first page shows before them; what needs their work (the
/// database, the job engine, the listeners of the login) waits here instead of failing.
class BootReadiness {
public:
    BootReadiness() = default;
    BootReadiness(const BootReadiness &) = delete;
    BootReadiness &operator=(const BootReadiness &) = delete;

    [[nodiscard]] bool isReady() const { return m_ready; }
    /// Lets every waiter go on, each from the event loop, never inside this call.
    void markReady();
    /// Returns at once once the boot has run; until then it waits, for good when the boot failed: the
    /// terminal does not go on over what failed.
    [[nodiscard]] QCoro::Task<> whenReady();

private:
    struct Awaiter {
        BootReadiness &readiness;
        [[nodiscard]] bool await_ready() const noexcept { return readiness.m_ready; }
        void await_suspend(std::coroutine_handle<> waiter) { readiness.m_waiting.push_back(waiter); }
        void await_resume() const noexcept {}
    };

    bool m_ready = false;
    std::vector<std::coroutine_handle<>> m_waiting;
};

namespace boot_readiness_impl {

template <class T, class... Args>
QCoro::Task<T> runWhenReady(BootReadiness *readiness, std::function<QCoro::Task<T>(Args...)> run, Args... args) {
    QCoro::Task<> waiting = readiness->whenReady();
    co_await std::move(waiting);
    QCoro::Task<T> running = run(std::move(args)...);
    co_return co_await std::move(running);
}

} // namespace boot_readiness_impl

/// run, started only once the boot has run: called before, it waits for it.
template <class T, class... Args>
[[nodiscard]] std::function<QCoro::Task<T>(Args...)> afterBoot(BootReadiness &readiness,
                                                                std::function<QCoro::Task<T>(Args...)> run) {
    if (!run) return run;
    return [readiness = &readiness, run = std::move(run)](Args... args) {
        return boot_readiness_impl::runWhenReady<T, Args...>(readiness, run, std::move(args)...);
    };
}

} // namespace pdv
