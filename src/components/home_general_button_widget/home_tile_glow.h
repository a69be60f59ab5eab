#pragma once

#include <QObject>
#include <QtQmlIntegration>

namespace pdv {

/// The glow a home tile shows after a release, at its animation's time t (0 to 1): the time passes through
/// an ease-out cubic, then the glow swells and fades so that it is gone when the animation ends.
struct HomeTileGlowFrame {
    double opacity = 0;
    double blur = 0;
    double spread = 0;
};
[[nodiscard]] HomeTileGlowFrame homeTileGlowAt(double t);

/// The glow curve for the tiles' QML.
class HomeTileGlow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static double opacity(double t) { return homeTileGlowAt(t).opacity; }
    Q_INVOKABLE static double blur(double t) { return homeTileGlowAt(t).blur; }
    Q_INVOKABLE static double spread(double t) { return homeTileGlowAt(t).spread; }
};

} // namespace pdv
