/*
 * Checks how the application finds out which platform it runs on and what depends on the answer:
 * the device headers, the listeners subscribed at boot and the acquirer bridges installed.
 * Scripted channels answer the detection calls, record the order they came in and can throw, so
 * each platform can be played on a desktop. The default channels are used where the desktop's own
 * result is wanted. The boot steps receive callbacks that only log a name, so what ran, and in
 * which order, can be compared as lists.
 */
#include "infrastructure/boot/initializers/init_adquirente_service.h"
#include "infrastructure/boot/initializers/init_application_listeners.h"
#include "infrastructure/platform/device_info.h"
#include "infrastructure/platform/platform_channels.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/http/app_info_headers.h"
#include "support/run_task.h"

#include <QFuture>
#include <gtest/gtest.h>
#include <qcorofuture.h>

#include <map>

namespace pdv {
namespace {

// Channels with handlers for some methods; the others have none, as on a desktop.
class FakeChannels final : public PlatformChannels {
public:
    std::map<QString, QVariant> answers;   // method -> answer
    std::map<QString, bool> failing;       // method -> the handler throws
    QStringList asked;

    void setMethodCallHandler(QString, MethodCallHandler) override {}
    Stream<QVariantMap> receiveBroadcastStream(QString) override { return {}; }

protected:
    QCoro::Task<QVariant> invoke(QString channel, QString method, Json) override {
        // Recorded before anything can throw, so calls that fail are counted too.
        asked << channel + QLatin1Char('.') + method;
        // The presence of the key is what makes the call fail; the stored bool isn't read.
        if (failing.count(method)) throw std::runtime_error("falha no canal");
        const auto it = answers.find(method);
        // No scripted answer means no handler, which is what a desktop gives for all three
        // questions.
        if (it == answers.end()) throw MissingPluginError(QStringLiteral("sem tratador"));
        const QVariant answer = it->second;   // QCoro moves from what co_return is handed
        co_return answer;
    }
};

// Detection asks Stone, PagSeguro and Cielo in that order and stops at the first true. A null
// answer, a missing handler and a handler that throws all count as no, and Windows is what
// remains.
TEST(DiscoverPlataform, asksTheChannelsInTurnAndTheFirstYesWins) {
    struct Case {
        const char *name;
        std::map<QString, QVariant> answers;
        std::map<QString, bool> failing;
        PlataformOptions expected;
        // How many questions were needed: 1 for Stone even though Cielo would also say yes, 2 for
        // PagSeguro, and 3 for Cielo or when nobody says yes.
        int asked;
    };
    const std::vector<Case> cases{
        {"desktop", {}, {}, PlataformOptions::Windows, 3},
        {"stone", {{QStringLiteral("isStoneDevice"), true}, {QStringLiteral("isCieloDevice"), true}}, {}, PlataformOptions::Stone, 1},
        {"pagseguro", {{QStringLiteral("isPagseguroDevice"), true}}, {}, PlataformOptions::PagSeguro, 2},
        {"cielo", {{QStringLiteral("isStoneDevice"), false}, {QStringLiteral("isCieloDevice"), true}}, {}, PlataformOptions::Cielo, 3},
        {"null answer is no", {{QStringLiteral("isStoneDevice"), QVariant()}}, {}, PlataformOptions::Windows, 3},
        {"failing handler is no", {}, {{QStringLiteral("isStoneDevice"), true}}, PlataformOptions::Windows, 3},
    };
    for (const Case &c : cases) {
        FakeChannels channels;
        channels.answers = c.answers;
        channels.failing = c.failing;
        EXPECT_EQ(test::runTask(discoverPlataform(channels)), c.expected) << c.name;
        EXPECT_EQ(channels.asked.size(), c.asked) << c.name;
    }
    // With no answers scripted, all three channels are asked, which makes the whole order visible.
    FakeChannels order;
    test::runTask(discoverPlataform(order));
    EXPECT_EQ(order.asked, (QStringList{QStringLiteral("stoneChannel.isStoneDevice"),
                                        QStringLiteral("pagseguroChannel.isPagseguroDevice"),
                                        QStringLiteral("cieloChannel.isCieloDevice")}));
    EXPECT_EQ(test::runTask(discoverPlataform(defaultPlatformChannels())), PlataformOptions::Windows);
}

// plataformText gives the bare name and toString puts the type's name in front. The comparison is
// exact, spelling included.
TEST(PlataformOptions, textsAreTheNames) {
    EXPECT_EQ(plataformText(PlataformOptions::Unkown), QStringLiteral("Unkown"));
    EXPECT_EQ(plataformText(PlataformOptions::PagSeguro), QStringLiteral("PagSeguro"));
    EXPECT_EQ(toString(PlataformOptions::Windows), QStringLiteral("PlataformOptions.Windows"));
}

TEST(DeviceInfo, aDeviceModelThatCantBeReadIsUnkown) {
    // The reader's exception is absorbed: a device whose model can't be read still gets a usable
    // text.
    EXPECT_EQ(test::runTask(getDeviceModel([]() -> QString { throw std::runtime_error("sem acesso"); })),
              QStringLiteral("Unkown"));
    // A model made only of blanks is treated like one that can't be read.
    EXPECT_EQ(test::runTask(getDeviceModel([] { return QStringLiteral(" "); })), QStringLiteral("Unkown"));
    EXPECT_EQ(test::runTask(getDeviceModel([] { return QStringLiteral("CAIXA-02"); })), QStringLiteral("CAIXA-02"));
}

TEST(DeviceInfo, theHeadersOfADesktopSayWindowsAndTheBuildsVersion) {
    // Both sources are passed in as functions, so the test replaces the model reader while the
    // version and build come from getAppInfo.
    AppInfoHeadersProvider provider([] { return getAppInfo(); },
                                    [] { return getDeviceInfo(defaultPlatformChannels(), [] { return QString(); }); });
    const QFuture<AppInfoHeaders> pending = provider.resolve();
    // Wraps the future in a coroutine that runTask can run. It is passed as a parameter because
    // parameters are copied into the coroutine's frame, while captures live only as long as the
    // lambda object.
    const AppInfoHeaders headers = test::runTask([](QFuture<AppInfoHeaders> f) -> QCoro::Task<AppInfoHeaders> {
        co_return co_await f;
    }(pending));
    EXPECT_EQ(headers.platform, QStringLiteral("Windows"));
    EXPECT_EQ(headers.deviceModel, QStringLiteral("Unkown"));
    // Version and build change from one build to the next, so they are only required to be
    // present.
    EXPECT_FALSE(headers.appVersion.isEmpty());
    EXPECT_FALSE(headers.appBuild.isEmpty());
}

// Both lists are compared in order, so they state the sequence of the calls and not just which
// ones happen.
struct BootCase {
    const char *name;
    std::map<QString, QVariant> answers;
    QStringList listeners;
    QStringList bridges;
};

TEST(PlatformBootSteps, subscribeTheListenersAndInstallTheBridgeOfThePlatform) {
    // These five are subscribed on every platform; a platform's own listener, where there is one,
    // comes before them.
    const QStringList everyPlatform{QStringLiteral("ui"), QStringLiteral("paymentSuccessful"),
                                    QStringLiteral("loginSucceeded"), QStringLiteral("closedMesaCache"),
                                    QStringLiteral("pendingRemoteMesaDeletion")};
    // PagSeguro has neither a listener nor a bridge of its own here, so its lists equal those of
    // Windows.
    const std::vector<BootCase> cases{
        {"windows", {}, everyPlatform, {}},
        {"stone", {{QStringLiteral("isStoneDevice"), true}}, QStringList{QStringLiteral("stone")} + everyPlatform,
         {QStringLiteral("stone")}},
        {"cielo", {{QStringLiteral("isCieloDevice"), true}}, QStringList{QStringLiteral("cielo")} + everyPlatform,
         {QStringLiteral("cielo")}},
        {"pagseguro", {{QStringLiteral("isPagseguroDevice"), true}}, everyPlatform, {}},
    };
    for (const BootCase &c : cases) {
        FakeChannels channels;
        channels.answers = c.answers;
        QStringList listened;
        QStringList installed;
        // Makes a callback that appends its name to the given list. The list is held by reference
        // and must outlive the callback, while the name is copied.
        const auto record = [](QStringList &log, QString name) { return [&log, name] { log << name; }; };
        // The callbacks are matched to the fields by position, so the names here must follow the
        // order in which ApplicationListeners declares them.
        InitApplicationListeners listeners(
            channels, ApplicationListeners{record(listened, QStringLiteral("stone")), record(listened, QStringLiteral("cielo")),
                                           record(listened, QStringLiteral("ui")),
                                           record(listened, QStringLiteral("paymentSuccessful")),
                                           record(listened, QStringLiteral("loginSucceeded")),
                                           record(listened, QStringLiteral("closedMesaCache")),
                                           record(listened, QStringLiteral("pendingRemoteMesaDeletion"))});
        InitAdquirenteService bridges(channels, AcquirerBridges{record(installed, QStringLiteral("stone")),
                                                                record(installed, QStringLiteral("cielo"))});
        test::runTask(listeners.init());
        test::runTask(bridges.init());
        EXPECT_EQ(listened, c.listeners) << c.name;
        EXPECT_EQ(installed, c.bridges) << c.name;
    }
}

} // namespace
} // namespace pdv
