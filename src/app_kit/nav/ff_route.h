#pragma once

#include "app_kit/nav/ff_parameters.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace pdv {

/// A built page: its QML file (under qrc:/Pdv/) and its model, given to the page as `pageModel`.
struct BuiltPage {
    QString qmlFile;
    std::unique_ptr<QObject> model;
};

class AppDatabaseSource;
class Clock;
class Notifier;
class PasswordPrompter;
class Scheduler;
class UsuarioPdvReader;

/// The app's long-lived services that screens reading the local database or asking for a password are
/// built with; each outlives every page.
struct ScreenServices {
    const Clock &clock;
    Scheduler &scheduler;
    const AppDatabaseSource &databases;
    Notifier &notifier;
    PasswordPrompter &prompter;
    UsuarioPdvReader &usuarios;
};

/// What a route's builder may hand the page's model besides its parameters.
struct PageServices {
    Router &router;   // the router that shows the page; it outlives the page's model
    const ScreenServices *screens = nullptr;   // none in a router made without them: those screens can't be built
};

/// One named route. The builder reads the parameters and makes the page's model; it throws when the page
/// can't be built (RouteBuildError).
struct FFRoute {
    QString name;
    QString path;   // begins with "/"
    std::function<BuiltPage(const FFParameters &, const PageServices &)> builder;
};

/// The app's routes, in the order in which the first matching path wins.
[[nodiscard]] std::vector<FFRoute> createRoutes();

/// The QML file of the pages whose screens are not there yet.
inline constexpr QStringView kPlaceholderPage = u"pages/placeholder/PlaceholderPage.qml";

} // namespace pdv
