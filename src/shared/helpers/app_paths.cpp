/*
 * Qt derives this path from the application's names without creating the directory.
 */
#include "shared/helpers/app_paths.h"

#include <QStandardPaths>

namespace pdv {

QString applicationSupportDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

} // namespace pdv
