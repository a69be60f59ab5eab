#pragma once

#include "app_kit/app_router.h"
#include "app_kit/nav/ff_route.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QQmlEngine;
class QQuickItem;

namespace pdv {

class BackPressPolicy;

/// The app's router: named routes over a stack of pages. It keeps the pages' models itself, so that it
/// navigates without a window; once a stack view is attached, each page is also shown there inside a
/// PageFrame with its own back-press policy.
class StackRouter final : public pdv::Router {
    Q_OBJECT
public:
    /// Makes the back-press policy of one page.
    using BackPressFactory = std::function<BackPressPolicy *()>;

    explicit StackRouter(std::vector<FFRoute> routes, QObject *parent = nullptr);
    ~StackRouter() override;

    void goNamed(const QString &name, const QueryParameters &queryParameters = {}, NavigationExtra extra = {},
                 NavigationMode mode = NavigationMode::Go,
                 std::optional<TransitionInfo> transition = std::nullopt) override;
    /// Shows a location (path and query). The first route whose path matches wins; none shows the home
    /// page with fromLogin false.
    void go(const QString &location, NavigationExtra extra = {}, NavigationMode mode = NavigationMode::Go);
    void safePop() override;
    [[nodiscard]] QString currentLocation() const override;
    [[nodiscard]] QString currentPath() const override;
    [[nodiscard]] QQuickWindow *rootWindow() const override;

    /// The location of a named route with its query; none for an unknown name.
    [[nodiscard]] std::optional<QString> locationFor(const QString &name, const QueryParameters &query) const;
    [[nodiscard]] bool canPop() const { return m_stack.size() > 1; }
    [[nodiscard]] int depth() const { return int(m_stack.size()); }
    /// The top page's model and route; null and empty before the first navigation.
    [[nodiscard]] QObject *currentPageModel() const override;
    [[nodiscard]] QString currentRouteName() const;
    /// The top page's view inside its frame; null without a stack view.
    [[nodiscard]] QQuickItem *currentPageItem() const;

    /// The services of the screens built from now on; they must outlive the router.
    void setScreenServices(const ScreenServices *services) { m_screens = services; }

    /// From now on every page is also shown in the stack view (a RootStack). The pages already on the
    /// stack are shown at once.
    void attachView(QQmlEngine &engine, QQuickItem *stackView, BackPressFactory makeBackPress);

private slots:
    void releaseRetiredWhenIdle();

private:
    struct Page;

    [[nodiscard]] const FFRoute *routeForPath(const QString &path) const;
    [[nodiscard]] const FFRoute *routeNamed(const QString &name) const;
    /// The page of the route at the path; null, logged, when it can't be built.
    [[nodiscard]] std::unique_ptr<Page> build(const QString &path, QueryParameters query,
                                              std::optional<QString> location, NavigationExtra extra);
    void show(std::unique_ptr<Page> page, NavigationMode mode);
    void place(Page &page, NavigationMode mode);
    bool makeView(Page &page);
    void retire(std::unique_ptr<Page> page);
    void releaseRetired();

    std::vector<FFRoute> m_routes;
    std::vector<std::unique_ptr<Page>> m_stack;
    std::vector<std::unique_ptr<Page>> m_retired;   // off the stack, still animating out
    QQmlEngine *m_engine = nullptr;
    QPointer<QQuickItem> m_stackView;
    BackPressFactory m_makeBackPress;
    const ScreenServices *m_screens = nullptr;
};

/// A router on the given routes; its initial location is "/", built over screens when given (the first page
/// is built at once: screens handed over later reach only the pages after it).
[[nodiscard]] std::unique_ptr<StackRouter> createRouter(std::vector<FFRoute> routes,
                                                        const ScreenServices *screens = nullptr,
                                                        QObject *parent = nullptr);

} // namespace pdv
