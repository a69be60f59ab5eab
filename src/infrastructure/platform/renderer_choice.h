#pragma once

#include <QString>

namespace pdv {

/// Whether the screens should be drawn by Qt Quick's own raster renderer rather than through OpenGL: on a
/// Linux machine whose kernel offers no GPU render node (`driDirectory` holds no "renderD*"), OpenGL is a
/// software rasteriser that compiles every shader of a page before drawing it, and is slower and larger than
/// the raster renderer on every screen. A renderer chosen in the environment (QT_QUICK_BACKEND,
/// QSG_RHI_BACKEND) is left alone; elsewhere than Linux, false.
[[nodiscard]] bool prefersRasterRenderer(const QString &driDirectory = QStringLiteral("/dev/dri"));

} // namespace pdv
