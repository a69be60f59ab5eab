#pragma once

#include "core/print/domain/entities/checkout_printing_entity.h"
#include "core/print/domain/entities/order_printing_job_entity.h"

#include <optional>

namespace pdv {

class Clock;

/// The sample sale and the sample order event that a printer's test print shows.
class PrintMockGenerator {
public:
    /// The clock dates the samples; it must outlive the generator.
    explicit PrintMockGenerator(const Clock &clock) : m_clock(clock) {}

    [[nodiscard]] CheckoutPrintingEntity generateCheckoutMock(std::optional<QString> senha) const;
    [[nodiscard]] OrderPrintingJobEntity generateFichaMock(std::optional<QString> senha) const;

private:
    const Clock &m_clock;
};

} // namespace pdv
