#pragma once

#include <QFuture>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>
#include <qcorofuture.h>

#include <exception>
#include <type_traits>
#include <utility>

namespace pdv {

/// Runs blocking work (files, large parsing) on Qt's thread pool. `co_await` the returned future to resume
/// on the UI thread with fn's result; what fn throws is rethrown there as it was thrown (not wrapped).
/// Pass a named lambda: GCC 12 destroys a lambda written inside a co_await expression twice.
template <class Fn>
[[nodiscard]] auto runInBackground(Fn fn) {
    using T = std::invoke_result_t<Fn &>;
    return QtConcurrent::run([fn = std::move(fn)](QPromise<T> &promise) mutable {
        try {
            if constexpr (std::is_void_v<T>) {
                fn();
            } else {
                promise.addResult(fn());
            }
        } catch (...) {
            promise.setException(std::current_exception());
        }
    });
}

} // namespace pdv
