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
    };

    void replaceNamed(const QString &name, const QueryParameters &query = {}) override {
        replaced.push_back({name, query});
    }
    void goNamed(const QString &name, const QueryParameters &query = {}) override { went.push_back({name, query}); }
    [[nodiscard]] QString currentLocation() const override { return location; }
    [[nodiscard]] QQuickWindow *rootWindow() const override { return m_window; }

    void setWindow(QQuickWindow *window) {
        m_window = window;
        Q_EMIT rootWindowChanged();
    }

    QString location = QStringLiteral("/");
    std::vector<Navigation> replaced;
    std::vector<Navigation> went;

private:
    QPointer<QQuickWindow> m_window;
};

} // namespace pdv::test
