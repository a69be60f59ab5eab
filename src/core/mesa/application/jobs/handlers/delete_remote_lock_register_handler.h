#pragma once

#include "core/job/handlers/unwired_job_handler.h"

namespace pdv {

/// Releases a table's lock on the table-sharing server (delete_remote_lock_register).
class DeleteRemoteLockRegisterHandler final : public UnwiredJobHandler {
public:
    DeleteRemoteLockRegisterHandler() : UnwiredJobHandler(QStringLiteral("(DeleteRemoteLockRegisterHandler)")) {}
};

} // namespace pdv
