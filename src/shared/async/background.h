#pragma once

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <qcorofuture.h>

#include <utility>

namespace pdv {

/// Runs blocking work (files, large parsing) on Qt's thread pool. `co_await` the returned future to resume
/// on the UI thread with fn's result; what fn throws is rethrown there.
/// Pass a named lambda: GCC 12 destroys a lambda written inside a co_await expression twice.
template <class Fn>
[[nodiscard]] auto runInBackground(Fn &&fn) {
    return QtConcurrent::run(std::forward<Fn>(fn));
}

} // namespace pdv
