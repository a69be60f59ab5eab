#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <qcorotask.h>

#include <memory>
#include <optional>

namespace pdv {

class BarcodeService;
class Clock;

enum class ProcessBarcodeScanStatus { inactive, cooldown, invalidFormat, valid };

/// "ProcessBarcodeScanStatus." followed by the value's name.
[[nodiscard]] QString toString(ProcessBarcodeScanStatus status);

struct ProcessBarcodeScanResult {
    ProcessBarcodeScanStatus status;
    /// Only when valid.
    std::optional<QString> code;
    /// The accepted read's moment when valid, else the last-read time the caller gave, unchanged.
    std::optional<QDateTime> time;
};

/// Decides whether one read code is taken, and beeps when it is. Stateless: each screen keeps the time of
/// its last accepted read and passes it in.
class ProcessBarcodeScanUseCase {
public:
    /// The clock must outlive the use case.
    ProcessBarcodeScanUseCase(std::unique_ptr<BarcodeService> barcode, const Clock &clock);
    ~ProcessBarcodeScanUseCase();

    /// An empty set of lengths means EAN-8 and EAN-13. A read less than 2.5 s after the last accepted one
    /// is a cooldown whatever its code, so a scanner that reads twice adds the product once.
    [[nodiscard]] QCoro::Task<ProcessBarcodeScanResult> execute(QSet<int> lengths, bool active,
                                                                std::optional<QDateTime> lastRead, QString code);

private:
    std::unique_ptr<BarcodeService> m_barcode;
    const Clock &m_clock;
};

/// Over a new BarcodeService with its own low-latency player of the scan beep.
[[nodiscard]] std::unique_ptr<ProcessBarcodeScanUseCase> makeProcessBarcodeScanUseCase(const Clock &clock);

} // namespace pdv
