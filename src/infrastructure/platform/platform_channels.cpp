/*
 * Carries the program's calls to named platform channels and works out from the answers which
 * payment terminal it runs on. Both invokeMethod forms end in the virtual invoke, the one point a
 * platform has to supply. The device checks go through askDevice, which turns a throw or a null
 * answer into a no, and discoverPlataform awaits them one after another. The channels are passed
 * by reference into coroutines, so they must outlive the tasks returned.
 */
#include "infrastructure/platform/platform_channels.h"

#include "shared/errors/errors.h"
#include "shared/helpers/json.h"

namespace pdv {

QCoro::Task<QVariant> PlatformChannels::invokeMethod(QString channel, QString method) {
    return invoke(std::move(channel), std::move(method), Json());
}

QCoro::Task<QVariant> PlatformChannels::invokeMethod(QString channel, QString method, Json arguments) {
    return invoke(std::move(channel), std::move(method), std::move(arguments));
}

QCoro::Task<QVariant> DesktopPlatformChannels::invoke(QString channel, QString method, Json) {
    throw MissingPluginError(QStringLiteral("Nenhum tratador para ") + method + QStringLiteral(" no canal ") + channel);
    // Control never gets here, but the co_return makes this function a coroutine: the error is
    // held in the task and surfaces at the co_await, not at the call.
    co_return QVariant();
}

void DesktopPlatformChannels::setMethodCallHandler(QString channel, MethodCallHandler handler) {
    // Kept as a platform would keep it; nothing on a desktop ever calls it.
    if (handler) {
        m_handlers[channel] = std::move(handler);
    } else {
        m_handlers.erase(channel);
    }
}

Stream<QVariantMap> DesktopPlatformChannels::receiveBroadcastStream(QString) {
    // A stream without a source: listening gives an inert subscription, and nothing ever arrives.
    return Stream<QVariantMap>();
}

PlatformChannels &defaultPlatformChannels() {
    // Built at the first call and shared by every caller, so handlers installed through one
    // reference are seen through the others.
    static DesktopPlatformChannels channels;
    return channels;
}

namespace {

QCoro::Task<bool> askDevice(PlatformChannels &channels, QString channel, QString method) {
    QVariant answer;
    try {
        answer = co_await channels.invokeMethod(std::move(channel), std::move(method));
    } catch (...) {
        // No handler on the platform, or the handler failed: not this acquirer's terminal.
        answer = QVariant();
    }
    // QVariant converts a text too: an empty one, "0" or "false" is a no, other texts are a yes.
    co_return !answer.isNull() && answer.toBool();
}

} // namespace

QCoro::Task<bool> isStoneDevice(PlatformChannels &channels) {
    return askDevice(channels, QStringLiteral("stoneChannel"), QStringLiteral("isStoneDevice"));
}

QCoro::Task<bool> isPagseguroDevice(PlatformChannels &channels) {
    return askDevice(channels, QStringLiteral("pagseguroChannel"), QStringLiteral("isPagseguroDevice"));
}

QCoro::Task<bool> isCieloDevice(PlatformChannels &channels) {
    return askDevice(channels, QStringLiteral("cieloChannel"), QStringLiteral("isCieloDevice"));
}

QCoro::Task<PlataformOptions> discoverPlataform(PlatformChannels &channels) {
    // The result when all three answer no. On a desktop each question throws inside askDevice and
    // comes back false, so this value stands.
    PlataformOptions found = PlataformOptions::Windows;
    try {
        const bool stone = co_await isStoneDevice(channels);
        if (stone) co_return PlataformOptions::Stone;
        const bool pagseguro = co_await isPagseguroDevice(channels);
        if (pagseguro) co_return PlataformOptions::PagSeguro;
        const bool cielo = co_await isCieloDevice(channels);
        if (cielo) co_return PlataformOptions::Cielo;
    } catch (...) {
        found = PlataformOptions::Unkown;
    }
    co_return found;
}

} // namespace pdv
