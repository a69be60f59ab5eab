#pragma once

#include "app_kit/nav/ff_parameters.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace pdv {

struct ScreenServices;

/// A built page: its QML file (under qrc:/Pdv/) and its model, given to the page as `pageModel`.
struct BuiltPage {
    QString qmlFile;
    std::unique_ptr<QObject> model;
};

/// What a route's builder may hand the page's model besides its parameters.
struct PageServices {
    Router &router;   // the router that shows the page; it outlives the page's model
    /// The app's services for screens that need more than navigation; null where only the router is
    /// wired (such a route then shows its placeholder page).
    const ScreenServices *screens = nullptr;
};

/// One named route. The builder reads the parameters and makes the page's model; it throws when the page
/// can't be built (RouteBuildError).
struct FFRoute {
    QString name;
    QString path;   // begins with "/"
    std::function<BuiltPage(const FFParameters &, const PageServices &)> builder;
};

/// The QML file of the pages whose screens are not there yet.
inline constexpr QStringView kPlaceholderPage = u"app_kit/nav/PlaceholderPage.qml";

} // namespace pdv
