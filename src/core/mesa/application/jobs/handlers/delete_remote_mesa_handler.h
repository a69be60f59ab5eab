#pragma once

#include "core/job/handlers/unwired_job_handler.h"

namespace pdv {

/// Deletes a shared table on the table-sharing server (delete_remote_mesa).
class DeleteRemoteMesaHandler final : public UnwiredJobHandler {
public:
    DeleteRemoteMesaHandler() : UnwiredJobHandler(QStringLiteral("(DeleteRemoteMesaHandler)")) {}
};

} // namespace pdv
