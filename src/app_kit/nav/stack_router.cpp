/*
 * Keeps a stack of pages and moves through it by route name, by location or back. Going forward
 * passes through `build`, which runs the route's builder to fill a Page, and `show`, which makes
 * the QML view, changes `m_stack` and tells the stack view what to animate. Pages that leave are
 * parked in `m_retired` until the stack view is no longer busy. With no view attached a page holds
 * just its model, and `attachView` makes the views later.
 */
#include "app_kit/nav/stack_router.h"

#include "app_kit/nav/back_press_policy.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/nav/session_services.h"
#include "shared/log/log_service.h"

#include <QQmlComponent>

#include <algorithm>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>
#include <QUrlQuery>

namespace pdv {

namespace {

const QString kRouterTag = QStringLiteral("(ROTAS):");

// The operations RootStack.place() knows.
enum class StackOperation { Go = 0, Replace = 1, Push = 2 };

// Zero is reserved for no transition, so the enum is shifted by one: a type whose value is 0 is
// sent as 1. The QML side receives bare numbers, so reordering the enum changes what they select
// there.
int transitionKind(const TransitionInfo &info) {
    if (!info.hasTransition) return 0;
    return 1 + int(info.transitionType);
}

QString percentEncoded(const QString &text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The location as text: the path, and the query with every key and value percent-encoded.
QString locationOf(const QString &path, const Router::QueryParameters &query) {
    if (query.isEmpty()) return path;
    QUrlQuery urlQuery;
    for (auto it = query.cbegin(); it != query.cend(); ++it) {
        // Encoding each part first keeps separators inside a value apart from those of the query:
        // a&b goes in as a%26b, and `go`, which decodes fully, gets a&b back.
        urlQuery.addQueryItem(percentEncoded(it.key()), percentEncoded(it.value()));
    }
    return path + QLatin1Char('?') + urlQuery.toString(QUrl::FullyEncoded);
}

} // namespace

// One entry of the stack, owned through a unique_ptr. It owns its model and deletes its frame;
// `item` is the frame's child and goes with it. The QPointers turn null if the view is destroyed
// elsewhere, and the destructor then deletes nothing.
struct StackRouter::Page {
    QString path;
    Router::QueryParameters query;
    mutable std::optional<QString> location;   // written when first asked for: a sale in the query makes it long
    QString routeName;
    TransitionInfo transition;
    QString qmlFile;
    std::unique_ptr<QObject> model;
    QPointer<QQuickItem> frame;
    QPointer<QQuickItem> item;

    Page() = default;
    Page(const Page &) = delete;
    Page &operator=(const Page &) = delete;
    // The view goes before the model it reads.
    ~Page() { delete frame.data(); }
};

StackRouter::StackRouter(std::vector<FFRoute> routes, QObject *parent) : Router(parent), m_routes(std::move(routes)) {}

StackRouter::~StackRouter() {
    // Pages are destroyed while the router's members still exist, and the stack is emptied from
    // the top down, an order that destroying a vector does not promise.
    m_retired.clear();
    while (!m_stack.empty()) m_stack.pop_back();
}

const FFRoute *StackRouter::routeNamed(const QString &name) const {
    for (const FFRoute &route : m_routes) {
        if (route.name == name) return &route;
    }
    return nullptr;
}

std::optional<QString> StackRouter::locationFor(const QString &name, const QueryParameters &query) const {
    const FFRoute *route = routeNamed(name);
    if (!route) return std::nullopt;
    return locationOf(route->path, query);
}

void StackRouter::goNamed(const QString &name, const QueryParameters &queryParameters, NavigationExtra extra,
                          NavigationMode mode, std::optional<TransitionInfo> transition) {
    const FFRoute *route = routeNamed(name);
    if (!route) {
        LogService::e(QStringLiteral("%1 não há rota chamada %2").arg(kRouterTag, name));
        return;
    }
    // The argument wins over a transition already in `extra`. It travels under this key because
    // `build` takes the transition from the parameters.
    if (transition) extra.insert_or_assign(kTransitionInfoKey.toString(), *transition);
    // The query is handed over as it is; the location's text is written only when someone reads it.
    show(build(route->path, queryParameters, std::nullopt, std::move(extra)), mode);
}

void StackRouter::go(const QString &location, NavigationExtra extra, NavigationMode mode) {
    const QUrl url(location);
    QueryParameters query;
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto &[key, value] : items) query.insert(key, value);
    show(build(url.path(), std::move(query), location, std::move(extra)), mode);
}

const FFRoute *StackRouter::routeForPath(const QString &path) const {
    for (const FFRoute &route : m_routes) {
        if (route.path == path) return &route;
    }
    return nullptr;
}

std::unique_ptr<StackRouter::Page> StackRouter::build(const QString &path, QueryParameters query,
                                                      std::optional<QString> location, NavigationExtra extra) {
    const FFRoute *route = routeForPath(path);
    if (!route) route = routeForPath(QStringLiteral("/"));   // the home page, as "_initialize" builds it
    if (!route) {
        LogService::e(QStringLiteral("%1 nenhuma rota para %2").arg(kRouterTag, path));
        return nullptr;
    }
    auto page = std::make_unique<Page>();
    // Keeps the path that was asked for even after the fallback: for "/nada", `path` stays "/nada"
    // while `routeName` becomes "_initialize".
    page->path = path;
    page->query = query;
    page->location = std::move(location);
    page->routeName = route->name;
    QString failure;
    try {
        const FFParameters parameters({}, std::move(query), std::move(extra));
        page->transition = parameters.transitionInfo();
        BuiltPage built = route->builder(parameters, PageServices{*this, m_screens});
        page->qmlFile = std::move(built.qmlFile);
        page->model = std::move(built.model);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // `model` is assigned last, so a builder that throws leaves it null even when the exception's
    // text is empty. A builder that returns no model is refused in the same way.
    if (!failure.isEmpty() || !page->model) {
        LogService::e(
            QStringLiteral("%1 a página da rota %2 não pôde ser montada: %3").arg(kRouterTag, route->name, failure));
        return nullptr;
    }
    return page;
}

void StackRouter::show(std::unique_ptr<Page> page, NavigationMode mode) {
    if (!page) return;
    // The view is made before the stack is touched, so a page whose QML fails leaves the current
    // one in place. From [A, B] with a new C, Go gives [C], Replace gives [A, C] and Push gives
    // [A, B, C].
    if (m_stackView && !makeView(*page)) return;

    std::vector<std::unique_ptr<Page>> leaving;
    if (mode == NavigationMode::Go) {
        leaving = std::move(m_stack);
        m_stack.clear();
    } else if (mode == NavigationMode::Replace && !m_stack.empty()) {
        leaving.push_back(std::move(m_stack.back()));
        m_stack.pop_back();
    }
    m_stack.push_back(std::move(page));
    place(*m_stack.back(), mode);
    for (auto &old : leaving) retire(std::move(old));
    releaseRetired();
    Q_EMIT locationChanged();
}

void StackRouter::safePop() {
    // The code after this guard needs a page left under the top one, since it reads m_stack.back()
    // again after the pop.
    if (!canPop()) {
        go(QStringLiteral("/"));
        return;
    }
    std::unique_ptr<Page> top = std::move(m_stack.back());
    m_stack.pop_back();
    if (m_stackView) {
        // Going back plays the page's own transition in reverse, in the standard 300 ms.
        QMetaObject::invokeMethod(m_stackView, "back", Q_ARG(QVariant, transitionKind(top->transition)),
                                  Q_ARG(QVariant, 300));
        if (QQuickItem *frame = m_stack.back()->frame) frame->forceActiveFocus();
    }
    retire(std::move(top));
    releaseRetired();
    Q_EMIT locationChanged();
}

void StackRouter::place(Page &page, NavigationMode mode) {
    if (!m_stackView || !page.frame) return;
    const StackOperation operation = mode == NavigationMode::Go        ? StackOperation::Go
                                     : mode == NavigationMode::Replace ? StackOperation::Replace
                                                                       : StackOperation::Push;
    QMetaObject::invokeMethod(m_stackView, "place", Q_ARG(QVariant, QVariant::fromValue<QObject *>(page.frame.data())),
                              Q_ARG(QVariant, int(operation)), Q_ARG(QVariant, transitionKind(page.transition)),
                              Q_ARG(QVariant, int(page.transition.duration.count())));
    page.frame->forceActiveFocus();
}

// Both objects stay in unique_ptrs until both are known to be items, so a failure destroys
// whatever was made and leaves the page's pointers unset. The model goes in as an initial
// property, so the page's bindings can read it from their first evaluation.
bool StackRouter::makeView(Page &page) {
    QQmlComponent frameComponent(m_engine, QUrl(QStringLiteral("qrc:/Pdv/app_kit/nav/PageFrame.qml")));
    QQmlComponent pageComponent(m_engine, QUrl(QStringLiteral("qrc:/Pdv/") + page.qmlFile));
    BackPressPolicy *backPress = m_makeBackPress ? m_makeBackPress() : nullptr;
    std::unique_ptr<QObject> frameObject(frameComponent.createWithInitialProperties(
        {{QStringLiteral("backPress"), QVariant::fromValue<QObject *>(backPress)}}));
    std::unique_ptr<QObject> pageObject(pageComponent.createWithInitialProperties(
        {{QStringLiteral("pageModel"), QVariant::fromValue<QObject *>(page.model.get())}}));
    auto *frame = qobject_cast<QQuickItem *>(frameObject.get());
    auto *item = qobject_cast<QQuickItem *>(pageObject.get());
    if (!frame || !item) {
        delete backPress;
        LogService::e(QStringLiteral("%1 a página da rota %2 não pôde ser mostrada: %3 %4")
                          .arg(kRouterTag, page.routeName, frameComponent.errorString(), pageComponent.errorString()));
        return false;
    }
    frameObject.release();
    pageObject.release();
    // Without this the QML garbage collector could delete objects whose lifetime belongs to the
    // Page.
    QQmlEngine::setObjectOwnership(frame, QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    if (backPress) backPress->setParent(frame);
    item->setParent(frame);
    item->setParentItem(frame);
    QQmlProperty(item, QStringLiteral("anchors.fill")).write(QVariant::fromValue<QObject *>(frame));
    page.frame = frame;
    page.item = item;
    return true;
}

void StackRouter::retire(std::unique_ptr<Page> page) {
    m_retired.push_back(std::move(page));
}

void StackRouter::releaseRetired() {
    // While the stack view is busy, a page on its way out may still be drawn. With no view
    // attached the retired pages are destroyed at once.
    if (m_stackView && m_stackView->property("busy").toBool()) return;
    m_retired.clear();
}

QString StackRouter::currentLocation() const {
    if (m_stack.empty()) return {};
    const Page &top = *m_stack.back();
    if (!top.location) top.location = locationOf(top.path, top.query);
    return *top.location;
}

QString StackRouter::currentPath() const {
    return m_stack.empty() ? QString() : m_stack.back()->path;
}

QQuickWindow *StackRouter::rootWindow() const {
    return m_stackView ? m_stackView->window() : nullptr;
}

QObject *StackRouter::currentPageModel() const {
    return m_stack.empty() ? nullptr : m_stack.back()->model.get();
}

QString StackRouter::currentRouteName() const {
    return m_stack.empty() ? QString() : m_stack.back()->routeName;
}

QQuickItem *StackRouter::currentPageItem() const {
    return m_stack.empty() ? nullptr : m_stack.back()->item.data();
}

void StackRouter::attachView(QQmlEngine &engine, QQuickItem *stackView, BackPressFactory makeBackPress) {
    m_engine = &engine;
    m_stackView = stackView;
    m_makeBackPress = std::move(makeBackPress);
    // The slot runs on each change of busy. On the change to true `releaseRetired` returns early,
    // so the pages go on the change to false.
    QQmlProperty(stackView, QStringLiteral("busy")).connectNotifySignal(this, SLOT(releaseRetiredWhenIdle()));
    connect(stackView, &QQuickItem::windowChanged, this, &Router::rootWindowChanged);
    bool first = true;
    // Pages opened before the view existed are placed from the bottom up, the first as Go and the
    // others as Push, which rebuilds the order of `m_stack` in the view.
    for (auto &page : m_stack) {
        if (makeView(*page)) place(*page, first ? NavigationMode::Go : NavigationMode::Push);
        first = false;
    }
    Q_EMIT rootWindowChanged();
}

void StackRouter::releaseRetiredWhenIdle() {
    releaseRetired();
}

std::unique_ptr<StackRouter> createRouter(std::vector<FFRoute> routes, const ScreenServices *screens,
                                          QObject *parent) {
    auto router = std::make_unique<StackRouter>(std::move(routes), parent);
    router->setScreenServices(screens);
    // Without a kept token the home page's validation can only send the terminal to its first access; built
    // first, its whole screen would be made and dropped at start, and what that leaves stays with the process.
    const bool semSessao = screens && screens->session && screens->session->hasStoredToken
                           && !screens->session->hasStoredToken();
    // The services must be set before this first navigation, because `build` hands them to the
    // page's builder. Without a session or a hasStoredToken function the start is "/"; onboarding
    // comes first only when that function reports no token.
    router->go(semSessao ? QStringLiteral("/onboarding") : QStringLiteral("/"));
    return router;
}

} // namespace pdv
