#pragma once

#include "core/print/domain/entities/impressora_entity.h"
#include "core/print/domain/ports/spooler_backend.h"
#include "core/print/domain/ports/thermal_printer.h"
#include "core/print/infra/drivers/printer_link.h"

#include <QHash>
#include <QList>
#include <qcorotask.h>

#include <chrono>
#include <memory>

namespace pdv {

class Scheduler;

/// What the provider builds its drivers with. Empty members fall back to the real ones: Qt timers, TCP
/// sockets, and no spooler (usb printers are then off).
struct ThermalPrinterDependencies {
    Scheduler *scheduler = nullptr;
    PrinterLinkFactory links{};
    std::shared_ptr<SpoolerBackend> spooler{};
};

/// The process's one registry of printer drivers: every print path takes its drivers here and gives them
/// back with release or clearAll when it ends, printed or failed. A new driver, and a new connection, on
/// every get; drivers are never reused. Used from the UI thread only.
class ThermalPrinterProvider {
public:
    using Driver = std::shared_ptr<ThermalPrinter>;

    static constexpr std::chrono::milliseconds MAX_TIME_LOCAL_CONNECTION{3000};
    static constexpr std::chrono::milliseconds MAX_TIME_OUTSIDE_CONNECTION{5000};

    /// Replaces what new drivers are built with (the app installs the platform's spooler; tests their
    /// fakes). Drivers already handed out keep theirs.
    static void configure(ThermalPrinterDependencies dependencies);
    [[nodiscard]] static std::shared_ptr<SpoolerBackend> spooler();

    /// A connected driver for the printer, registered under it. A printer that can't be reached in time
    /// gives a driver that is off (and a warning). An ethernet printer built into an acquirer's terminal:
    /// ValueNotSupported, nothing registered.
    [[nodiscard]] static QCoro::Task<Driver> get(ImpressoraEntity impressora);
    /// get, then PrinterOff with the printer's name when the driver is off.
    [[nodiscard]] static QCoro::Task<Driver> getReadyOrThrow(ImpressoraEntity impressora);
    /// Disposes the printer's drivers, one after the other, and forgets them.
    [[nodiscard]] static QCoro::Task<> release(ImpressoraEntity impressora);
    /// Disposes every driver handed out and forgets them all.
    [[nodiscard]] static QCoro::Task<> clearAll();

    /// The drivers handed out, by printer (printers with the same internal code share one list).
    [[nodiscard]] static const QHash<ImpressoraEntity, QList<Driver>> &activePrinters();

    /// A driver of the printer's kind that is neither connected nor registered, to build a ticket's bytes
    /// with: they are the bytes the connected driver builds. ValueNotSupported as get.
    [[nodiscard]] static Driver builderFor(const ImpressoraEntity &impressora) { return makeDriver(impressora); }

private:
    [[nodiscard]] static Driver makeDriver(const ImpressoraEntity &impressora);
};

} // namespace pdv
