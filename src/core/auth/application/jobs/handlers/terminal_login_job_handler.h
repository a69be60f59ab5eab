#pragma once

#include "core/job/handlers/unwired_job_handler.h"

namespace pdv {

/// The periodic login with the stored credentials (terminal_login).
class TerminalLoginJobHandler final : public UnwiredJobHandler {
public:
    TerminalLoginJobHandler() : UnwiredJobHandler(QStringLiteral("(TerminalLoginJobHandler)")) {}
};

} // namespace pdv
