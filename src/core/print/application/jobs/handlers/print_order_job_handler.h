#pragma once

#include "core/job/handlers/unwired_job_handler.h"

namespace pdv {

/// Prints an order ticket (print_order); the printing module wires the work in.
class PrintOrderJobHandler final : public UnwiredJobHandler {
public:
    PrintOrderJobHandler() : UnwiredJobHandler(QStringLiteral("(PrintOrderJobHandler)")) {}
};

} // namespace pdv
