/*
 * Builds a perspective tilt about an item's centre.
 */
#include "app_kit/app_animations.h"

#include <QtMath>

namespace pdv {

QMatrix4x4 tiltMatrix(double rotationX, double rotationY, double width, double height) {
    QMatrix4x4 tilt;
    // Makes w grow with depth: at z = 100 it gains 0.1.
    tilt(3, 2) = 0.001f;
    tilt.rotate(float(qRadiansToDegrees(rotationX)), 1, 0, 0);
    tilt.rotate(float(qRadiansToDegrees(rotationY)), 0, 1, 0);
    QMatrix4x4 aboutCentre;
    // The last factor acts first: centre to origin, tilt, then back.
    aboutCentre.translate(float(width / 2), float(height / 2));
    aboutCentre *= tilt;
    aboutCentre.translate(float(-width / 2), float(-height / 2));
    return aboutCentre;
}

} // namespace pdv
