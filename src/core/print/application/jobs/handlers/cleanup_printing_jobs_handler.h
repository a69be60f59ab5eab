#pragma once

#include "core/job/handlers/unwired_job_handler.h"

namespace pdv {

/// Deletes the print events and reprint logs of closed sales (cleanup_printing_jobs).
class CleanupPrintingJobsHandler final : public UnwiredJobHandler {
public:
    CleanupPrintingJobsHandler() : UnwiredJobHandler(QStringLiteral("(CleanupPrintingJobsHandler)")) {}
};

} // namespace pdv
