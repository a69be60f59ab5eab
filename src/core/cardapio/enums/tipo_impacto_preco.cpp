/*
 * Translates price impacts between enum and stored name.
 */
#include "core/cardapio/enums/tipo_impacto_preco.h"

namespace pdv {

QString enumName(TipoImpactoPrecoDomain tipo) {
    switch (tipo) {
    case TipoImpactoPrecoDomain::nenhum: return QStringLiteral("nenhum");
    case TipoImpactoPrecoDomain::aumenta: return QStringLiteral("aumenta");
    case TipoImpactoPrecoDomain::diminui: return QStringLiteral("diminui");
    }
    // Reached only by a value outside the enumerators; toString then gives just its prefix.
    return {};
}

// The match is exact and case-sensitive: "diminui" lowers the price, but "Diminui" or an empty
// text falls through to aumenta.
TipoImpactoPrecoDomain impactoCobrado(QStringView tipo) {
    if (tipo == u"nenhum") return TipoImpactoPrecoDomain::nenhum;
    if (tipo == u"diminui") return TipoImpactoPrecoDomain::diminui;
    return TipoImpactoPrecoDomain::aumenta;
}

QString toString(TipoImpactoPrecoDomain tipo) { return QStringLiteral("TipoImpactoPrecoDomain.") + enumName(tipo); }

} // namespace pdv
