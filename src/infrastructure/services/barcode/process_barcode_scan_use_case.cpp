/*
 * Runs a read code through a chain of tests, cheapest first: screen active, cooldown over, form
 * accepted. The first that fails returns its status with the caller's last-read time; a code that
 * passes them all sounds the beep and returns the new time for the caller to pass in next.
 */
#include "infrastructure/services/barcode/process_barcode_scan_use_case.h"

#include "infrastructure/services/barcode/barcode_service.h"
#include "shared/async/clock.h"

namespace pdv {

namespace {
constexpr qint64 kCooldownMsecs = 2500;
}

QString toString(ProcessBarcodeScanStatus status) {
    switch (status) {
    case ProcessBarcodeScanStatus::inactive: return QStringLiteral("ProcessBarcodeScanStatus.inactive");
    case ProcessBarcodeScanStatus::cooldown: return QStringLiteral("ProcessBarcodeScanStatus.cooldown");
    case ProcessBarcodeScanStatus::invalidFormat: return QStringLiteral("ProcessBarcodeScanStatus.invalidFormat");
    case ProcessBarcodeScanStatus::valid: return QStringLiteral("ProcessBarcodeScanStatus.valid");
    }
    return {};
}

ProcessBarcodeScanUseCase::ProcessBarcodeScanUseCase(std::unique_ptr<BarcodeService> barcode, const Clock &clock)
    : m_barcode(std::move(barcode)), m_clock(clock) {}

// Defined here because the header only declares BarcodeService, and unique_ptr needs the complete
// type to delete it.
ProcessBarcodeScanUseCase::~ProcessBarcodeScanUseCase() = default;

QCoro::Task<ProcessBarcodeScanResult> ProcessBarcodeScanUseCase::execute(QSet<int> lengths, bool active,
                                                                         std::optional<QDateTime> lastRead,
                                                                         QString code) {
    if (!active) co_return ProcessBarcodeScanResult{ProcessBarcodeScanStatus::inactive, std::nullopt, lastRead};
    // Taken before the beep is awaited, so the cooldown counts from the read and not from the end
    // of the sound.
    const QDateTime now = m_clock.now();
    // QDateTime keeps milliseconds: under 2500 ms is at most 2,499,999 µs.
    if (lastRead && lastRead->msecsTo(now) < kCooldownMsecs) {
        // After a read at 10:00:00.000, one at 10:00:02.499 stops here and one at 10:00:02.500
        // goes on. Returning lastRead unchanged keeps repeated reads from extending the pause.
        co_return ProcessBarcodeScanResult{ProcessBarcodeScanStatus::cooldown, std::nullopt, lastRead};
    }
    if (lengths.isEmpty()) lengths = {8, 13};
    const std::optional<QString> valid = BarcodeService::validateEan(code, lengths);
    if (!valid) co_return ProcessBarcodeScanResult{ProcessBarcodeScanStatus::invalidFormat, std::nullopt, lastRead};
    co_await m_barcode->playBeep();
    co_return ProcessBarcodeScanResult{ProcessBarcodeScanStatus::valid, valid, now};
}

std::unique_ptr<ProcessBarcodeScanUseCase> makeProcessBarcodeScanUseCase(const Clock &clock) {
    return std::make_unique<ProcessBarcodeScanUseCase>(makeBarcodeService(), clock);
}

} // namespace pdv
