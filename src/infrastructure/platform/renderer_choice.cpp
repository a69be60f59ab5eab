/*
 * Decides between the renderers from two environment variables and the names of the device files
 * in one directory.
 */
#include "infrastructure/platform/renderer_choice.h"

#include <QDir>
#include <QtGlobal>

namespace pdv {

bool prefersRasterRenderer(const QString &driDirectory) {
#ifdef Q_OS_LINUX
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND")) {
        return false;
    }
    // Render nodes are device files, which QDir lists only with QDir::System. A directory that
    // doesn't exist lists as empty and gives true.
    return QDir(driDirectory).entryList({QStringLiteral("renderD*")}, QDir::System | QDir::Files).isEmpty();
#else
    Q_UNUSED(driDirectory)
    return false;
#endif
}

} // namespace pdv
