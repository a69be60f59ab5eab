#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <qcorotask.h>

class QQmlApplicationEngine;

namespace pdv {

class AppDatabaseSource;
class Clock;
class DbServices;
class KeyValueStore;
class FFAppState;
class PaymentScreenNavigator;
class SecureStorage;

/// Loads the configuration and the persisted state, calls showRootView over the process's database service
/// (false when the main window didn't load; what it throws fails the start-up; it may leave the window to
/// booted), then, once the window's first frame is on the display (at once when none is shown), runs the
/// boot lists and calls booted (false when the main window didn't load). When a step fails, the error is
/// logged at fatal level and shown (in a window that takes the main window's place, or on stderr without a
/// display), booted is never called and the program exits non-zero.
/// paymentScreens is where the card-payment loop leads the screen.
[[nodiscard]] QCoro::Task<> startUp(QQmlApplicationEngine &engine, const Clock &clock, FFAppState &appState,
                                    SecureStorage &secureStorage, QString assetsDirectory,
                                    std::function<bool(std::shared_ptr<DbServices>, std::shared_ptr<KeyValueStore>)> showRootView,
                                    std::function<bool()> booted,
                                    std::shared_ptr<PaymentScreenNavigator> paymentScreens);

} // namespace pdv
