/*
 * Sends acquirer results through fake platform channels and checks which card result events come
 * out on the app event bus. The table test boots the bridges for one terminal kind per case, makes
 * a single call, then compares how the call ended and which events were recorded. The second test
 * keeps one installation across several calls, the first of which fails. The bridges go in through
 * the boot step, so the choice of bridge by terminal is exercised as well. The order is fixed:
 * boot, subscribe the recorder, call, and drain the pending events before reading the record.
 */
#include "core/pdv_application/events/events/card_payment_processed_events.h"
#include "fakes/fake_acquirer_channels.h"
#include "infrastructure/boot/initializers/init_adquirente_service.h"
#include "infrastructure/platform/acquirer/acquirer_event_bridges.h"
#include "shared/events/app_event_bus.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

// What reached the app event bus, as "Stone <tef id> <status>" or "Cielo <tef id> <status>".
class CardResults {
public:
    // Both callbacks capture this, so the object has to stay where it was constructed while it is
    // subscribed.
    CardResults()
        : m_stone(AppEventBus::on<StonePaymentProcessedEvent>().listen([this](const auto &e) {
              // An event without a TEF id is written with a dash, as in "Cielo - Aborted".
              seen << QStringLiteral("Stone %1 %2").arg(e->hasPaymentTefId() ? e->paymentTefId() : QStringLiteral("-"),
                                                        paymentResultStatusName(e->status()));
          })),
          m_cielo(AppEventBus::on<CieloPaymentProcessedEvent>().listen([this](const auto &e) {
              seen << QStringLiteral("Cielo %1 %2").arg(e->hasPaymentTefId() ? e->paymentTefId() : QStringLiteral("-"),
                                                        paymentResultStatusName(e->status()));
          })) {}
    // Declared before the subscriptions, so it exists before a callback can append to it and is
    // destroyed after them.
    QStringList seen;

private:
    Subscription m_stone;
    Subscription m_cielo;
};

// The bridges as the boot step installs them, on the platform the channels answer for.
void boot(test::FakeAcquirerChannels &channels) {
    // Each bridge object is a temporary that is gone once its init returns, so the handler it
    // installs has to work without it.
    InitAdquirenteService init(channels, AcquirerBridges{[&channels] { StoneEventBridge(channels).init(); },
                                                         [&channels] { CieloEventBridge(channels).init(); }});
    test::runTask(init.init());
}

// How the call ended for the platform: none is a null reply, noHandler a MissingPluginError, and
// error any other std::exception.
enum class Answer { none, error, noHandler };

struct BridgeCase {
    const char *name;
    PlataformOptions terminal;
    const char *channel;
    const char *method;
    // A QVariant, so that a case can also send a number or no argument at all.
    QVariant argument;
    Answer answer;
    QStringList events;
};

TEST(AcquirerEventBridges, turnTheApplicationsResultsIntoCardResultEvents) {
    // The order_id becomes the TEF id and code 0 the status, which gives "Stone 123 Success"; code
    // -6 with order 124 gives "Stone 124 Unauthorized".
    const QString stoneOk = QStringLiteral("pdvresult://pay?code=0&order_id=123&atk=99&brand=visa");
    const QString cieloOk = QStringLiteral(R"({"reference":"AbC123","payments":[{"authCode":"77","brand":"MASTERCARD"}]})");
    const std::vector<BridgeCase> cases{
        {"stone aprovado", PlataformOptions::Stone, "stoneChannel", "paymentResult", stoneOk, Answer::none,
         {QStringLiteral("Stone 123 Success")}},
        {"stone recusado", PlataformOptions::Stone, "stoneChannel", "paymentResult",
         QStringLiteral("pdvresult://pay?code=-6&order_id=124"), Answer::none, {QStringLiteral("Stone 124 Unauthorized")}},
        {"stone num terminal cielo", PlataformOptions::Cielo, "stoneChannel", "paymentResult", stoneOk, Answer::noHandler, {}},
        {"stone num desktop", PlataformOptions::Windows, "stoneChannel", "paymentResult", stoneOk, Answer::noHandler, {}},
        {"stone com numero", PlataformOptions::Stone, "stoneChannel", "paymentResult", 123, Answer::error, {}},
        {"stone sem argumento", PlataformOptions::Stone, "stoneChannel", "paymentResult", QVariant(), Answer::error, {}},
        {"stone uri quebrada", PlataformOptions::Stone, "stoneChannel", "paymentResult",
         QStringLiteral("http://[::1/?code=0&order_id=1"), Answer::error, {}},
        {"stone sem code", PlataformOptions::Stone, "stoneChannel", "paymentResult",
         QStringLiteral("pdvresult://pay?order_id=1"), Answer::error, {}},
        {"stone aprovado sem order_id", PlataformOptions::Stone, "stoneChannel", "paymentResult",
         QStringLiteral("pdvresult://pay?code=0&atk=1"), Answer::error, {}},
        {"stone outro metodo", PlataformOptions::Stone, "stoneChannel", "paymentError", stoneOk, Answer::none, {}},
        {"cielo aprovado", PlataformOptions::Cielo, "cieloChannel", "paymentResult", cieloOk, Answer::none,
         {QStringLiteral("Cielo AbC123 Success")}},
        {"cielo erro", PlataformOptions::Cielo, "cieloChannel", "paymentError",
         QStringLiteral(R"({"code":1,"reason":"Cancelada"})"), Answer::none, {QStringLiteral("Cielo - Aborted")}},
        {"cielo json quebrado", PlataformOptions::Cielo, "cieloChannel", "paymentResult", QStringLiteral("{"),
         Answer::error, {}},
        {"cielo com numero", PlataformOptions::Cielo, "cieloChannel", "paymentError", 4, Answer::error, {}},
        {"cielo outro metodo", PlataformOptions::Cielo, "cieloChannel", "isCieloDevice", cieloOk, Answer::none, {}},
        {"cielo num terminal stone", PlataformOptions::Stone, "cieloChannel", "paymentResult", cieloOk,
         Answer::noHandler, {}},
    };
    for (const BridgeCase &c : cases) {
        // New channels for each case, so a handler installed for one terminal can't answer for the
        // next.
        test::FakeAcquirerChannels channels(c.terminal);
        boot(channels);
        CardResults results;
        Answer answer = Answer::none;
        try {
            const QVariant answered = test::runTask(channels.callFromPlatform(
                QString::fromUtf8(c.channel), QString::fromUtf8(c.method), c.argument));
            EXPECT_TRUE(answered.isNull()) << c.name;
        } catch (const MissingPluginError &) {
            // Caught ahead of the general handler, so a missing bridge is told apart from a bridge
            // that refused the call.
            answer = Answer::noHandler;
        } catch (const std::exception &) {
            answer = Answer::error;
        }
        // Lets pending deliveries run first; otherwise an expected event could be missed and an
        // unwanted one go unnoticed.
        test::drainEvents();
        EXPECT_EQ(answer, c.answer) << c.name;
        EXPECT_EQ(results.seen, c.events) << c.name;
    }
}

// One bad call must not take the handler away: the two valid results sent after it still become
// events.
TEST(AcquirerEventBridges, stayInstalledAfterACallThatFailed) {
    test::FakeAcquirerChannels channels(PlataformOptions::Stone);
    boot(channels);
    CardResults results;
    // The URI has no code, and the error travels back to the caller of the channel.
    EXPECT_THROW(test::runTask(channels.callFromPlatform(QStringLiteral("stoneChannel"), QStringLiteral("paymentResult"),
                                                         QStringLiteral("pdvresult://pay?atk=1"))),
                 NotFoundDomainError);
    test::runTask(channels.callFromPlatform(QStringLiteral("stoneChannel"), QStringLiteral("paymentResult"),
                                            QStringLiteral("pdvresult://pay?code=-2&order_id=9")));
    // This approval carries an instant_payment_id and no atk, and still counts as Success for
    // order 10.
    test::runTask(channels.callFromPlatform(QStringLiteral("stoneChannel"), QStringLiteral("paymentResult"),
                                            QStringLiteral("pdvresult://pay?code=0&order_id=10&instant_payment_id=px")));
    test::drainEvents();
    // Two entries for three calls, in the order sent: the refused one published nothing.
    EXPECT_EQ(results.seen, (QStringList{QStringLiteral("Stone 9 Aborted"), QStringLiteral("Stone 10 Success")}));
}

} // namespace
} // namespace pdv
