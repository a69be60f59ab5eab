/*
 * Turns an increase type into its stored text, or into that text behind the enum's name.
 */
#include "core/venda/enums/increase_type.h"

namespace pdv {

QString enumName(IncreaseTypeDomain tipo) {
    switch (tipo) {
    case IncreaseTypeDomain::porcentagem: return QStringLiteral("porcentagem");
    case IncreaseTypeDomain::fixo: return QStringLiteral("fixo");
    }
    // Reached only by a value that is none of the enumerators; it gives a null string.
    return {};
}

QString toString(IncreaseTypeDomain tipo) { return QStringLiteral("IncreaseTypeDomain.") + enumName(tipo); }

} // namespace pdv
