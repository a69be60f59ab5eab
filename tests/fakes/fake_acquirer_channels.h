#pragma once

#include "infrastructure/platform/platform_channels.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"

#include <map>
#include <vector>

namespace pdv::test {

/// The channels of an acquirer's card terminal, scripted. Only the terminal's own channel answers its
/// device check and its payment calls; every other call fails with MissingPluginError, as it would on the
/// device. Every call is recorded with its arguments as the JSON that was built (key order kept), and
/// the test plays the terminal's side: calls into the program's handlers and events on event channels.
class FakeAcquirerChannels final : public PlatformChannels {
public:
    struct Call {
        QString channel;
        QString method;
        Json arguments;   // null for a call without arguments
    };

    /// A terminal of `terminal`; Windows answers nothing, like a desktop.
    explicit FakeAcquirerChannels(PlataformOptions terminal = PlataformOptions::Windows) {
        const QVariant none;
        switch (terminal) {
        case PlataformOptions::Stone:
            answer(QStringLiteral("stoneChannel"), QStringLiteral("isStoneDevice"), true);
            answer(QStringLiteral("stoneChannel"), QStringLiteral("sendPayDeepLink"), none);
            break;
        case PlataformOptions::Cielo:
            answer(QStringLiteral("cieloChannel"), QStringLiteral("isCieloDevice"), true);
            answer(QStringLiteral("cieloChannel"), QStringLiteral("sendPayDeepLink"), none);
            break;
        case PlataformOptions::PagSeguro:
            answer(QStringLiteral("pagseguroChannel"), QStringLiteral("isPagseguroDevice"), true);
            answer(QStringLiteral("pagseguroChannel"), QStringLiteral("pagSeguroPayment"), QStringLiteral("STARTED"));
            answer(QStringLiteral("pagseguroChannel"), QStringLiteral("pagSeguroAbortPayment"), none);
            break;
        case PlataformOptions::Windows:
        case PlataformOptions::Unkown:
            break;
        }
    }

    /// method on channel answers `value` (a null QVariant: no value).
    void answer(const QString &channel, const QString &method, QVariant value) {
        m_answers[key(channel, method)] = std::move(value);
        m_failures.erase(key(channel, method));
    }
    /// method on channel fails with the platform's error `message`.
    void fail(const QString &channel, const QString &method, QString message) {
        m_failures[key(channel, method)] = std::move(message);
    }

    std::vector<Call> calls;

    /// The calls on channel with method, in order.
    [[nodiscard]] std::vector<Call> callsOf(const QString &channel, const QString &method) const {
        std::vector<Call> found;
        for (const Call &call : calls) {
            if (call.channel == channel && call.method == method) found.push_back(call);
        }
        return found;
    }

    void setMethodCallHandler(QString channel, MethodCallHandler handler) override {
        if (handler) {
            m_handlers[channel] = std::move(handler);
        } else {
            m_handlers.erase(channel);
        }
    }
    [[nodiscard]] bool hasHandler(const QString &channel) const { return m_handlers.count(channel) > 0; }

    /// The terminal's application calls method on channel: the program's answer, or its error rethrown;
    /// MissingPluginError when the program installed no handler there.
    [[nodiscard]] QCoro::Task<QVariant> callFromPlatform(QString channel, QString method, QVariant arguments) {
        const auto it = m_handlers.find(channel);
        if (it == m_handlers.end()) throw MissingPluginError(QStringLiteral("sem tratador em ") + channel);
        const MethodCallHandler handler = it->second;
        // The call is built before the co_await: GCC 12 frees a temporary of the awaited expression twice.
        MethodCall call{std::move(method), std::move(arguments)};
        QCoro::Task<QVariant> answering = handler(std::move(call));
        const QVariant answered = co_await std::move(answering);
        co_return answered;
    }

    [[nodiscard]] Stream<QVariantMap> receiveBroadcastStream(QString channel) override {
        return events(channel).stream();
    }
    /// The terminal broadcasts `event` on an event channel; listeners get it when the event loop turns.
    void broadcast(const QString &channel, QVariantMap event) { events(channel).add(std::move(event)); }

protected:
    [[nodiscard]] QCoro::Task<QVariant> invoke(QString channel, QString method, Json arguments) override {
        calls.push_back(Call{channel, method, arguments});
        const QString k = key(channel, method);
        if (const auto failure = m_failures.find(k); failure != m_failures.end()) throw PlatformError(failure->second);
        const auto it = m_answers.find(k);
        if (it == m_answers.end()) throw MissingPluginError(QStringLiteral("sem tratador para ") + k);
        const QVariant answered = it->second;   // co_return moves from what it is handed
        co_return answered;
    }

private:
    static QString key(const QString &channel, const QString &method) { return channel + QLatin1Char('.') + method; }
    StreamController<QVariantMap> &events(const QString &channel) {
        return m_events.try_emplace(channel, Delivery::Queued, QStringLiteral("FAKE ") + channel).first->second;
    }

    std::map<QString, QVariant> m_answers;
    std::map<QString, QString> m_failures;
    std::map<QString, MethodCallHandler> m_handlers;
    std::map<QString, StreamController<QVariantMap>> m_events;
};

} // namespace pdv::test
