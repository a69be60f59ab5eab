/*
 * Turns a discount type into its stored text, or into that text behind the enum's name.
 */
#include "core/venda/enums/discount_type.h"

namespace pdv {

QString enumName(DiscountTypeDomain tipo) {
    switch (tipo) {
    case DiscountTypeDomain::porcentagem: return QStringLiteral("porcentagem");
    case DiscountTypeDomain::fixo: return QStringLiteral("fixo");
    }
    // Reached only by a value that is none of the enumerators; it gives a null string.
    return {};
}

QString toString(DiscountTypeDomain tipo) { return QStringLiteral("DiscountTypeDomain.") + enumName(tipo); }

} // namespace pdv
