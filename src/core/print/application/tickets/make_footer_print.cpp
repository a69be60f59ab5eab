/*
 * Starts from a plain buffer, awaits the driver's branding line and puts the contact under it;
 * cutting and sending are left to the caller.
 */
#include "core/print/application/tickets/make_footer_print.h"

#include "core/print/domain/ports/thermal_printer.h"

namespace pdv {

QCoro::Task<QByteArray> MakeFooterPrint::generate(ThermalPrinter &driver) const {
    QByteArray out = driver.createBuffer();
    const QByteArray branding = co_await driver.addBrandingFooterLine();
    out += branding;
    out += driver.addText({.bold = true, .align = PrintAlign::center}, kContato);
    co_return out;
}

} // namespace pdv
