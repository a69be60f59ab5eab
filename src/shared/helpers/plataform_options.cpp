/*
 * Maps each platform value to a fixed text, on which the prefixed form is built.
 */
#include "shared/helpers/plataform_options.h"

namespace pdv {

QString plataformText(PlataformOptions plataform) {
    switch (plataform) {
    case PlataformOptions::Stone: return QStringLiteral("Stone");
    case PlataformOptions::PagSeguro: return QStringLiteral("PagSeguro");
    case PlataformOptions::Cielo: return QStringLiteral("Cielo");
    case PlataformOptions::Windows: return QStringLiteral("Windows");
    case PlataformOptions::Unkown: return QStringLiteral("Unkown");
    }
    // Reached only by a number cast to the enum that matches no value. Without a default case,
    // compilers can warn when a new value lacks its text.
    return QStringLiteral("Unkown");
}

QString toString(PlataformOptions plataform) {
    return QStringLiteral("PlataformOptions.") + plataformText(plataform);
}

} // namespace pdv
