#pragma once

#include <QObject>
#include <QSizeF>
#include <QtQmlIntegration>

namespace pdv {

/// Layout questions about the window: wide (at least 767 wide), landscape (wider than high), or both.
struct ResponsiveLayoutContext {
    static constexpr double kWideScreenWidth = 767.0;

    QSizeF screenSize;

    [[nodiscard]] bool isWideScreen() const { return screenSize.width() >= kWideScreenWidth; }
    [[nodiscard]] bool isLandscapeOrientation() const { return screenSize.width() > screenSize.height(); }
    [[nodiscard]] bool useWideLandscapeLayout() const { return isWideScreen() && isLandscapeOrientation(); }
};

/// The same questions for QML: ResponsiveLayout.isWideScreen(Window.width).
class ResponsiveLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE static bool isWideScreen(qreal width) { return ResponsiveLayoutContext{{width, 0}}.isWideScreen(); }
    Q_INVOKABLE static bool isLandscapeOrientation(qreal width, qreal height) {
        return ResponsiveLayoutContext{{width, height}}.isLandscapeOrientation();
    }
    Q_INVOKABLE static bool useWideLandscapeLayout(qreal width, qreal height) {
        return ResponsiveLayoutContext{{width, height}}.useWideLandscapeLayout();
    }
};

} // namespace pdv
