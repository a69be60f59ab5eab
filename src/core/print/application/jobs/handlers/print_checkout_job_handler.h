#pragma once

#include "core/job/handlers/unwired_job_handler.h"

namespace pdv {

/// Prints a customer receipt (print_checkout); the printing module wires the work in.
class PrintCheckoutJobHandler final : public UnwiredJobHandler {
public:
    PrintCheckoutJobHandler() : UnwiredJobHandler(QStringLiteral("(PrintCheckoutJobHandler)")) {}
};

} // namespace pdv
