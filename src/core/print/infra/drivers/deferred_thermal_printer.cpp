/*
 * Each coroutine here copies what it needs from the members before its first await, so it no
 * longer touches this object once suspended.
 */
#include "core/print/infra/drivers/deferred_thermal_printer.h"

#include "core/print/infra/drivers/thermal_printer_provider.h"

namespace pdv {

// Members initialise in declaration order, so builderFor reads m_impressora after it has taken the
// moved argument; declaring m_builder ahead of it would break that.
DeferredThermalPrinter::DeferredThermalPrinter(ImpressoraEntity impressora, Reach reach)
    : m_impressora(std::move(impressora)), m_reach(reach), m_builder(ThermalPrinterProvider::builderFor(m_impressora)) {}

QCoro::Task<> DeferredThermalPrinter::connect() { co_return; }

QCoro::Task<QByteArray> DeferredThermalPrinter::addBrandingFooterLine() {
    const std::shared_ptr<ThermalPrinter> builder = m_builder;
    QByteArray line = co_await builder->addBrandingFooterLine();
    co_return line;
}

QCoro::Task<> DeferredThermalPrinter::sendPrint(QByteArray bytes) {
    // Stored ahead of the early return and of each await, so neither Reach::never nor a throwing
    // driver loses it.
    m_ticket = bytes;
    if (m_reach == Reach::never) co_return;
    const ImpressoraEntity impressora = m_impressora;
    std::shared_ptr<ThermalPrinter> driver;
    if (m_reach == Reach::readyOrThrow) {
        driver = co_await ThermalPrinterProvider::getReadyOrThrow(impressora);
    } else {
        driver = co_await ThermalPrinterProvider::get(impressora);
    }
    co_await driver->sendPrint(std::move(bytes));
}

QCoro::Task<> DeferredThermalPrinter::dispose() {
    const std::shared_ptr<ThermalPrinter> builder = m_builder;
    co_await builder->dispose();
}

} // namespace pdv
