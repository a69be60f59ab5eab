#pragma once

#include "core/job/handlers/unwired_job_handler.h"

namespace pdv {

/// The periodic check-in of the terminal (terminal_checkin).
class TerminalCheckinJobHandler final : public UnwiredJobHandler {
public:
    TerminalCheckinJobHandler() : UnwiredJobHandler(QStringLiteral("(TerminalCheckinJobHandler)")) {}
};

} // namespace pdv
