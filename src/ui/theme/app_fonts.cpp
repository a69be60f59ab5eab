#include "ui/theme/app_fonts.h"

#include "shared/log/log_service.h"

#include <QFontDatabase>
#include <QResource>

namespace pdv {

namespace {

// A font compiled in uncompressed is registered over its bytes where they lie in the program's image, and the
// font database and FreeType read it there. Registered by its resource path, Qt reads the whole file into the
// heap, and again for each face the screens draw with: megabytes kept for the life of the terminal.
int addBundledFont(const QString &path) {
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.size() > 0) {
        return QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size()));
    }
    return QFontDatabase::addApplicationFont(path);
}

} // namespace

QStringList bundledFontFiles() {
    static const char *const files[] = {
        "Nunito-400.ttf", "Nunito-500.ttf", "Nunito-600.ttf", "Nunito-700.ttf",
        "Exo-400.ttf",    "Exo-500.ttf",    "Exo-600.ttf",    "Exo-700.ttf",
        "Exo2-400.ttf",   "Exo2-500.ttf",   "Exo2-600.ttf",   "Exo2-700.ttf",
        "Inter-400.otf",  "Inter-500.otf",  "Inter-700.otf",  "MaterialDesignIcons.ttf",
    };
    QStringList paths;
    for (const char *file : files) paths << QStringLiteral(":/fonts/") + QLatin1String(file);
    return paths;
}

QStringList loadBundledFonts() {
    QStringList families;
    for (const QString &path : bundledFontFiles()) {
        const int id = addBundledFont(path);
        if (id < 0) {
            LogService::e(QStringLiteral("(FONTS): não foi possível carregar a fonte %1").arg(path));
            continue;
        }
        for (const QString &family : QFontDatabase::applicationFontFamilies(id)) {
            if (!families.contains(family)) families << family;
        }
    }
    return families;
}

} // namespace pdv
