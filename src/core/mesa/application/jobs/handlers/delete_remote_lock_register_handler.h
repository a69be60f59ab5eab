#pragma once

#include "core/job/domain/ports/job_handler.h"

#include <QString>

#include <functional>
#include <memory>

namespace pdv {

class LockMesaHandler;

/// Releases a table's lock on the table-sharing server (delete_remote_lock_register). Every failure, a
/// lost connection too, spends an attempt: the lock is worth releasing only within the job's short life.
class DeleteRemoteLockRegisterHandler final : public JobHandler {
public:
    using LockFactory = std::function<std::shared_ptr<LockMesaHandler>()>;

    static const QString tag;

    explicit DeleteRemoteLockRegisterHandler(LockFactory makeLock);

    [[nodiscard]] QCoro::Task<> call(JobEntity job) override;

private:
    LockFactory m_makeLock;
};

} // namespace pdv
