#include "ui/theme/app_fonts.h"

#include "shared/log/log_service.h"

#include <QFontDatabase>

namespace pdv {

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
        const int id = QFontDatabase::addApplicationFont(path);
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
