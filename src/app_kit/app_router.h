#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

class QQuickItem;
class QQuickWindow;

namespace pdv {

/// What the app frame needs of the router: named navigation, the current location and the window that
/// shows the pages.
class Router : public QObject {
    Q_OBJECT
public:
    using QueryParameters = QMap<QString, QString>;
    using QObject::QObject;

    /// Replaces the current page with the named route.
    virtual void replaceNamed(const QString &name, const QueryParameters &queryParameters = {}) = 0;
    /// Goes to the named route (the router decides what stays below it).
    virtual void goNamed(const QString &name, const QueryParameters &queryParameters = {}) = 0;
    /// The path of the page shown, with its query ("/vendaMesa?mesaId=3").
    [[nodiscard]] virtual QString currentLocation() const = 0;
    /// The window that shows the pages; null until it exists.
    [[nodiscard]] virtual QQuickWindow *rootWindow() const = 0;

signals:
    void rootWindowChanged();
};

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
