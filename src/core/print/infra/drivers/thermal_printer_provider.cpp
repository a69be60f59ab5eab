/*
 * Builds a driver for a printer, connects it under a time limit and keeps it in a process-wide
 * table until it is released. Configuration and table share one static state, so configure must
 * run before the drivers that need it are made. A driver goes from makeDriver through connect into
 * the table, even when the printer turned out to be off. Releasing takes drivers out of the table
 * first and then disposes them.
 */
#include "core/print/infra/drivers/thermal_printer_provider.h"

#include "core/print/infra/drivers/net_work_printer.h"
#include "core/print/infra/drivers/windows_raw_printer.h"
#include "shared/async/scheduler.h"
#include "shared/async/time_limit.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

namespace {

struct ProviderState {
    ThermalPrinterDependencies dependencies;
    QHash<ImpressoraEntity, QList<ThermalPrinterProvider::Driver>> active;
};

ProviderState &providerState() {
    static ProviderState state;
    return state;
}

// The injected scheduler isn't owned: it must outlive the drivers that were given a reference to
// it.
Scheduler &providerScheduler() {
    if (Scheduler *injected = providerState().dependencies.scheduler) return *injected;
    static QtScheduler timers;
    return timers;
}

/// Holds the driver in its frame, so a connect that outlives the time limit still has its driver.
QCoro::Task<> connectHolding(ThermalPrinterProvider::Driver driver) { co_await driver->connect(); }

}   // namespace

// Replaces the whole set, so a member left empty goes back to its fallback. The table of active
// drivers is untouched.
void ThermalPrinterProvider::configure(ThermalPrinterDependencies dependencies) {
    providerState().dependencies = std::move(dependencies);
}

std::shared_ptr<SpoolerBackend> ThermalPrinterProvider::spooler() { return providerState().dependencies.spooler; }

const QHash<ImpressoraEntity, QList<ThermalPrinterProvider::Driver>> &ThermalPrinterProvider::activePrinters() {
    return providerState().active;
}

ThermalPrinterProvider::Driver ThermalPrinterProvider::makeDriver(const ImpressoraEntity &impressora) {
    const ThermalPrinterDependencies &dependencies = providerState().dependencies;
    // Checked before the model, so a usb printer of any model goes through the spooler, under its
    // system name or else its own name.
    if (impressora.tipoConexao == PrinterConnectionType::usb) {
        const QString name = impressora.windowsPrinterName.value_or(impressora.nome);
        return std::make_shared<WindowsRawPrinter>(name, dependencies.spooler);
    }
    if (impressora.modelo != PrinterModel::generico) {
        throw ValueNotSupported(QStringLiteral("Impressora %1 (%2) é integrada a terminais Android e não é suportada nesta plataforma")
                                    .arg(impressora.nome, enumName(impressora.modelo)));
    }
    // A copy of the configured factory, so the move below leaves the configuration intact.
    PrinterLinkFactory links = dependencies.links ? dependencies.links : PrinterLinkFactory(&makeTcpPrinterLink);
    return std::make_shared<NetWorkPrinter>(impressora.ethernetConnection, providerScheduler(), std::move(links));
}

QCoro::Task<ThermalPrinterProvider::Driver> ThermalPrinterProvider::get(ImpressoraEntity impressora) {
    // Throws for an unsupported printer before anything is connected or registered.
    const Driver driver = makeDriver(impressora);
    const auto limit = driver->isLocalConnection() ? MAX_TIME_LOCAL_CONNECTION : MAX_TIME_OUTSIDE_CONNECTION;
    bool reached = false;
    bool printerOff = false;
    // co_await isn't allowed inside a catch block, so the exception is kept and the driver
    // disposed after it.
    std::exception_ptr failure;
    try {
        reached = co_await endsWithin(connectHolding(driver), providerScheduler(), limit);
    } catch (const PrinterOff &) {
        printerOff = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        driver->setStatus(StatusThermalPrinter::off);
        co_await driver->dispose();
        std::rethrow_exception(failure);
    }
    // When connect throws PrinterOff, `reached` is still false, so the dispose below runs for a
    // refused connect as well as for a late one.
    if (printerOff || !reached) {
        LogService::w(QStringLiteral("(NO CACHE) impressora %1 OFF").arg(impressora.nome));
        driver->setStatus(StatusThermalPrinter::off);
        // A connect past its limit is ended here, so it stops holding a half-open connection.
        if (!reached) co_await driver->dispose();
    }
    // Off drivers are registered too, so release and clearAll still find them.
    providerState().active[impressora].append(driver);
    co_return driver;
}

QCoro::Task<ThermalPrinterProvider::Driver> ThermalPrinterProvider::getReadyOrThrow(ImpressoraEntity impressora) {
    const Driver driver = co_await get(impressora);
    // The off driver stays registered after this throw, so the caller still has to release the
    // printer.
    if (driver->isOff()) throw PrinterOff(impressora.nome);
    co_return driver;
}

QCoro::Task<> ThermalPrinterProvider::release(ImpressoraEntity impressora) {
    // Taken out before the first await, so a get that runs meanwhile starts a new list and its
    // driver isn't disposed here.
    const QList<Driver> drivers = providerState().active.take(impressora);
    for (const Driver &driver : drivers)
        co_await driver->dispose();
}

QCoro::Task<> ThermalPrinterProvider::clearAll() {
    // The loop walks a private copy: the shared table may change while a dispose is awaited.
    const auto all = std::exchange(providerState().active, {});
    for (const QList<Driver> &drivers : all) {
        for (const Driver &driver : drivers)
            co_await driver->dispose();
    }
}

} // namespace pdv
