#pragma once

#include "app_kit/app_router.h"

#include <QPointer>
#include <QQuickWindow>
#include <QStringList>

#include <utility>
#include <vector>

namespace pdv::test {

/// A router that records where it was sent and shows whatever window the test gives it.
class FakeRouter final : public Router {
    Q_OBJECT
public:
    struct Navigation {
        QString name;
        QueryParameters query;
        NavigationExtra extra{};
        std::optional<TransitionInfo> transition{};
    };

    void goNamed(const QString &name, const QueryParameters &query = {}, NavigationExtra extra = {},
                 NavigationMode mode = NavigationMode::Go, std::optional<TransitionInfo> transition = {}) override {
        Navigation navigation{name, query, std::move(extra), transition};
        if (mode == NavigationMode::Replace) replaced.push_back(std::move(navigation));
        else went.push_back(std::move(navigation));
    }
    void safePop() override { ++pops; }
    [[nodiscard]] QString currentLocation() const override { return location; }
    [[nodiscard]] QQuickWindow *rootWindow() const override { return m_window; }
    [[nodiscard]] QObject *currentPageModel() const override { return pageModel; }

    /// Shows another page, as a navigation would.
    void setLocation(const QString &where) {
        location = where;
        Q_EMIT locationChanged();
    }
    void setWindow(QQuickWindow *window) {
        m_window = window;
        Q_EMIT rootWindowChanged();
    }

    QString location = QStringLiteral("/");
    std::vector<Navigation> replaced;
    std::vector<Navigation> went;   // go and push
    int pops = 0;
    QPointer<QObject> pageModel;   // the page shown, as a test sets it

private:
    QPointer<QQuickWindow> m_window;
};

} // namespace pdv::test
