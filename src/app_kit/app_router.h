#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringView>

#include <any>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <utility>

class QQuickItem;
class QQuickWindow;

namespace pdv {

/// How a navigation treats the pages already shown.
enum class NavigationMode {
    Go,        // the new page is the only one
    Replace,   // the new page takes the top page's place
    Push,      // the new page goes on top
};

/// The page transitions that screens ask for.
enum class TransitionType { Fade, RightToLeft, BottomToTop };

/// The transition a navigation asks for; without one the style's default transition plays.
struct TransitionInfo {
    bool hasTransition = false;
    TransitionType transitionType = TransitionType::Fade;
    std::chrono::milliseconds duration{300};

    [[nodiscard]] static TransitionInfo appDefault() { return {}; }
};

/// What a navigation carries besides its query: values that have no text form (callbacks) and the
/// transition, by key. A key also present in the query wins over it.
using NavigationExtra = std::map<QString, std::any>;

/// The extra key that holds a TransitionInfo.
inline constexpr QStringView kTransitionInfoKey = u"__transition_info__";

/// What the app frame needs of the router: named navigation, the current location and the window that
/// shows the pages.
class Router : public QObject {
    Q_OBJECT
public:
    using QueryParameters = QMap<QString, QString>;
    using QObject::QObject;

    /// Shows the named route with the query and the extra; a transition given here goes into the extra.
    /// A page that can't be built is logged with the route's name and the current page stays.
    virtual void goNamed(const QString &name, const QueryParameters &queryParameters = {}, NavigationExtra extra = {},
                         NavigationMode mode = NavigationMode::Go,
                         std::optional<TransitionInfo> transition = std::nullopt) = 0;
    /// Replaces the current page with the named route.
    void replaceNamed(const QString &name, const QueryParameters &queryParameters = {}, NavigationExtra extra = {},
                      std::optional<TransitionInfo> transition = std::nullopt) {
        goNamed(name, queryParameters, std::move(extra), NavigationMode::Replace, transition);
    }
    /// Pops the top page, or goes to "/" when it is the only one.
    virtual void safePop() = 0;
    /// The path of the page shown, with its query ("/vendaMesa?mesaId=3").
    [[nodiscard]] virtual QString currentLocation() const = 0;
    /// The path of the page shown, without the query ("/vendaMesa").
    [[nodiscard]] virtual QString currentPath() const;
    /// The window that shows the pages; null until it exists.
    [[nodiscard]] virtual QQuickWindow *rootWindow() const = 0;
    /// The model of the page shown; null when there is none.
    [[nodiscard]] virtual QObject *currentPageModel() const { return nullptr; }

signals:
    void rootWindowChanged();
    /// The page shown changed (a navigation or a pop).
    void locationChanged();
};

/// The query of a navigation from optional texts: the absent ones are left out.
[[nodiscard]] Router::QueryParameters withoutNulls(
    std::initializer_list<std::pair<QString, std::optional<QString>>> parameters);

/// Runs the navigation once control is back in the event loop, and only while the router exists. A page's own
/// control starts it from its handler, and the page must not be released while that handler still runs.
void navigateLater(Router &router, std::function<void(Router &)> navigation);

/// The app's one router, for what lives outside any page (overlays, dialogs, the route guard). The first
/// router given stays for the rest of the process.
class AppRouter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    /// Keeps the router unless one is kept already. The router must outlive this object.
    void init(Router *router);

    /// ValidationDomainError "Router global está indefinido, chame o método init antes de utiliza-lo"
    /// without a router.
    [[nodiscard]] Router &instance() const;
    /// The root window. The router error without a router; ValidationDomainError "Context no router global
    /// está indefinido" while the window does not exist.
    [[nodiscard]] QQuickWindow &context() const;
    /// Where overlays and dialogs go, above every page; null without a router or a window. Never throws.
    [[nodiscard]] QQuickItem *overlayOrNull() const noexcept;
    /// The current location's path, without the query ("/vendaMesa"). The router error without a router.
    [[nodiscard]] QString getCurrentBaseRoute() const;

signals:
    /// A router was kept, or its window appeared or changed.
    void overlayChanged();

private:
    QPointer<Router> m_router;
};

} // namespace pdv
