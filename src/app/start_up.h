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

/// Loads the configuration and runs the boot lists, then sets up and shows the root view over the
/// process's database service (showRootView: false when the main window didn't load; what it throws fails
/// the start-up). When a step fails, the
/// error is logged at fatal level and shown (in a window, or on stderr without a display) and the program
/// exits non-zero. paymentScreens is where the card-payment loop leads the screen.
[[nodiscard]] QCoro::Task<> startUp(QQmlApplicationEngine &engine, const Clock &clock, FFAppState &appState,
                                    SecureStorage &secureStorage, QString assetsDirectory,
                                    std::function<bool(std::shared_ptr<DbServices>, std::shared_ptr<KeyValueStore>)> showRootView,
                                    std::shared_ptr<PaymentScreenNavigator> paymentScreens);

} // namespace pdv
