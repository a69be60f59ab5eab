#include "shared/async/detach.h"

#include "shared/log/log_service.h"

namespace pdv {

namespace {

QCoro::Task<> guarded(QCoro::Task<> task, QString tag) {
    try {
        co_await std::move(task);
    } catch (...) {
        LogService::e(QStringLiteral("(%1) Falha em tarefa em segundo plano").arg(tag), std::current_exception());
    }
}

} // namespace

void detach(QCoro::Task<> task, const QString &tag) {
    // The frame of `guarded` outlives the Task object returned here: QCoro frees it when it finishes.
    [[maybe_unused]] auto running = guarded(std::move(task), tag);
}

} // namespace pdv
