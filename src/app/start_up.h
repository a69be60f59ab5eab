#pragma once

#include "infrastructure/boot/boot_lists.h"
#include "infrastructure/boot/boot_runner.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <qcorotask.h>

class QQmlApplicationEngine;

namespace pdv {

class Clock;
class DbServices;
class KeyValueStore;
class FFAppState;
class PaymentScreenNavigator;
class Scheduler;
class SecureStorage;

/// The steps a start runs once its first screen is up.
struct BootLists {
    BootInitializerList initializers;
    BootServiceList services;
};

/// What a start of the terminal takes from the machine it runs on. main() starts it on this machine's own
/// (ofThisMachine); a start inside another program (a test's) hands it folders, a credential store, timers
/// and boot lists of its own.
struct TerminalSeams {
    /// The credential store; it must outlive the terminal.
    SecureStorage *secureStorage = nullptr;
    /// The clock; the terminal's own when null. The boot lists' listeners keep it for the whole process.
    const Clock *clock = nullptr;
    /// The configuration files (".env", ".env.<environment>", environment_values/).
    QString assetsDirectory;
    /// The data folder: app.db and the print files.
    QString dataFolder;
    /// The preferences file.
    QString settingsPath;
    /// The sync client's pause between attempts.
    std::chrono::milliseconds syncRetryDelay{5'000};
    /// The timers of the session's validation and first access; the terminal's own when null.
    Scheduler *sessionScheduler = nullptr;
    /// The way out: the fifth back press, a session that can't go on.
    std::function<QCoro::Task<>()> exitApp;
    /// The boot lists over the start's dependencies; makeBootInitializers and makeBootServices when empty.
    std::function<BootLists(const BootDependencies &)> bootLists;

    /// This machine's folders and the configuration in assetsDirectory; the app leaves through exitAppSafely.
    [[nodiscard]] static TerminalSeams ofThisMachine(SecureStorage &secureStorage, QString assetsDirectory);
};

/// Loads the configuration and the persisted state, calls showRootView over the process's database service
/// (false when the main window didn't load; what it throws fails the start-up; it may leave the window to
/// booted), then, once the window's first frame is on the display (at once when none is shown), runs the
/// boot lists and calls booted (false when the main window didn't load). When a step fails, the error is
/// logged at fatal level and shown (in a window that takes the main window's place, or on stderr without a
/// display), booted is never called and the program exits non-zero.
/// paymentScreens is where the card-payment loop leads the screen.
[[nodiscard]] QCoro::Task<> startUp(QQmlApplicationEngine &engine, const Clock &clock, FFAppState &appState,
                                    const TerminalSeams &seams,
                                    std::function<bool(std::shared_ptr<DbServices>, std::shared_ptr<KeyValueStore>)> showRootView,
                                    std::function<bool()> booted,
                                    std::shared_ptr<PaymentScreenNavigator> paymentScreens);

} // namespace pdv
