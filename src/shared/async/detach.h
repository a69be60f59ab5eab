#pragma once

#include <QString>
#include <qcorotask.h>

namespace pdv {

/// Starts work that nobody awaits. What escapes it is logged under the tag and swallowed, so no
/// exception is lost inside an unawaited coroutine.
void detach(QCoro::Task<> task, const QString &tag);

template <class T>
void detach(QCoro::Task<T> task, const QString &tag) {
    detach([](QCoro::Task<T> inner) -> QCoro::Task<> { co_await std::move(inner); }(std::move(task)), tag);
}

} // namespace pdv
