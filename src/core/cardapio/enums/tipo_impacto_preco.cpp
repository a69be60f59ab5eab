#include "core/cardapio/enums/tipo_impacto_preco.h"

namespace pdv {

QString enumName(TipoImpactoPrecoDomain tipo) {
    switch (tipo) {
    case TipoImpactoPrecoDomain::nenhum: return QStringLiteral("nenhum");
    case TipoImpactoPrecoDomain::aumenta: return QStringLiteral("aumenta");
    case TipoImpactoPrecoDomain::diminui: return QStringLiteral("diminui");
    }
    return {};
}

QString toString(TipoImpactoPrecoDomain tipo) { return QStringLiteral("TipoImpactoPrecoDomain.") + enumName(tipo); }

} // namespace pdv
