#include "infrastructure/platform/platform_channels.h"

#include "shared/errors/errors.h"

namespace pdv {

QCoro::Task<QVariant> DesktopPlatformChannels::invokeMethod(QString channel, QString method) {
    throw MissingPluginError(QStringLiteral("Nenhum tratador para ") + method + QStringLiteral(" no canal ") + channel);
    co_return QVariant();
}

PlatformChannels &defaultPlatformChannels() {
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
