#pragma once

#include "shared/helpers/plataform_options.h"

#include <QString>
#include <QVariant>
#include <qcorotask.h>

namespace pdv {

/// The method channels through which a payment terminal's own application answers the program.
class PlatformChannels {
public:
    virtual ~PlatformChannels() = default;
    /// The answer of method on channel; MissingPluginError when no handler answers there.
    [[nodiscard]] virtual QCoro::Task<QVariant> invokeMethod(QString channel, QString method) = 0;
};

/// A desktop: no acquirer's application runs beside the program, so no channel has a handler.
class DesktopPlatformChannels final : public PlatformChannels {
public:
    [[nodiscard]] QCoro::Task<QVariant> invokeMethod(QString channel, QString method) override;
};

/// The channels of this machine.
[[nodiscard]] PlatformChannels &defaultPlatformChannels();

/// Whether the device is that acquirer's payment terminal; no answer, a null answer or a failure is a no.
[[nodiscard]] QCoro::Task<bool> isStoneDevice(PlatformChannels &channels);
[[nodiscard]] QCoro::Task<bool> isPagseguroDevice(PlatformChannels &channels);
[[nodiscard]] QCoro::Task<bool> isCieloDevice(PlatformChannels &channels);

/// Asks the Stone, PagSeguro and Cielo channels in turn; the first yes wins, Windows when none says
/// yes, Unkown when asking fails. Asks afresh at every call.
[[nodiscard]] QCoro::Task<PlataformOptions> discoverPlataform(PlatformChannels &channels);

} // namespace pdv
