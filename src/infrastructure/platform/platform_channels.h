#pragma once

#include "shared/async/stream.h"
#include "shared/helpers/json_fwd.h"
#include "shared/helpers/plataform_options.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <qcorotask.h>

#include <functional>
#include <map>

namespace pdv {

/// A call that the platform side makes into the program on a method channel.
struct MethodCall {
    QString method;
    QVariant arguments;   // whatever the platform sent: a text, a number, nothing
};

/// Answers a call from the platform: the value returned goes back to the caller, a throw goes back as
/// its error. A null QVariant is "no value".
using MethodCallHandler = std::function<QCoro::Task<QVariant>(MethodCall)>;

/// The named channels through which a payment terminal's own application and the program talk.
class PlatformChannels {
public:
    virtual ~PlatformChannels() = default;

    /// The answer of method on channel; MissingPluginError when no handler answers there.
    [[nodiscard]] QCoro::Task<QVariant> invokeMethod(QString channel, QString method);
    /// The same with arguments. Maps go as JSON objects, so that their keys reach the platform in the
    /// order they were built.
    [[nodiscard]] QCoro::Task<QVariant> invokeMethod(QString channel, QString method, Json arguments);

    /// Installs the handler of the calls that the platform makes on channel, replacing any earlier one;
    /// an empty handler removes it. The program's own calls on the channel are not affected.
    virtual void setMethodCallHandler(QString channel, MethodCallHandler handler) = 0;

    /// The maps that the platform broadcasts on an event channel, from the moment of listening.
    [[nodiscard]] virtual Stream<QVariantMap> receiveBroadcastStream(QString channel) = 0;

protected:
    /// arguments is a null JSON value for a call without arguments.
    [[nodiscard]] virtual QCoro::Task<QVariant> invoke(QString channel, QString method, Json arguments) = 0;
};

/// A desktop: no acquirer's application runs beside the program. Every call fails at once with
/// MissingPluginError, a handler is kept but never called and an event stream never emits nor fails, so
/// the device checks say no and nothing waits on an answer that can't come.
class DesktopPlatformChannels final : public PlatformChannels {
public:
    void setMethodCallHandler(QString channel, MethodCallHandler handler) override;
    [[nodiscard]] Stream<QVariantMap> receiveBroadcastStream(QString channel) override;

protected:
    [[nodiscard]] QCoro::Task<QVariant> invoke(QString channel, QString method, Json arguments) override;

private:
    std::map<QString, MethodCallHandler> m_handlers;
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
