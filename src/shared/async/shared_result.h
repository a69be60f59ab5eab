#pragma once

#include "shared/async/detach.h"

#include <QFuture>
#include <QPromise>
#include <qcorofuture.h>
#include <qcorotask.h>

#include <functional>
#include <memory>

namespace pdv {

/// One run of an operation shared by every caller that asks while it is in flight (one re-login, one
/// fetch): the first call starts it, the others await the same result or the same exception.
template <class T>
class SharedResult {
public:
    [[nodiscard]] bool inFlight() const { return m_future.isValid() && !m_future.isFinished(); }

    [[nodiscard]] QFuture<T> run(std::function<QCoro::Task<T>()> start) {
        if (inFlight()) return m_future;
        auto promise = std::make_shared<QPromise<T>>();
        promise->start();
        m_future = promise->future();
        detach(complete(std::move(start), promise), QStringLiteral("SHARED RESULT"));
        return m_future;
    }

private:
    static QCoro::Task<> complete(std::function<QCoro::Task<T>()> start, std::shared_ptr<QPromise<T>> promise) {
        std::exception_ptr failure;
        try {
            if constexpr (std::is_void_v<T>) {
                co_await start();
            } else {
                promise->addResult(co_await start());
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) promise->setException(failure);
        promise->finish();
    }

    QFuture<T> m_future;
};

} // namespace pdv
