#pragma once

#include <QMatrix4x4>
#include <QObject>
#include <QtQmlIntegration>

namespace pdv {

/// The tilt of the wrong-PIN shake: perspective 0.001, then a turn of rotationX about the horizontal axis
/// and rotationY about the vertical one (radians), about the centre of a width × height item.
[[nodiscard]] QMatrix4x4 tiltMatrix(double rotationX, double rotationY, double width, double height);

/// The transforms the animation components bind to.
class AppAnimations : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static QMatrix4x4 tiltMatrix(double rotationX, double rotationY, double width, double height) {
        return pdv::tiltMatrix(rotationX, rotationY, width, height);
    }
};

} // namespace pdv
