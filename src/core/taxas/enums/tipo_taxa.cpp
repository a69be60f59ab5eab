/*
 * Maps fee kinds to text and back. The way back is lossy: "Fixo" is read as unknown and would be
 * written as "unknown".
 */
#include "core/taxas/enums/tipo_taxa.h"

namespace pdv {

QString enumName(TipoTaxa tipo) {
    switch (tipo) {
    case TipoTaxa::percentual: return QStringLiteral("percentual");
    case TipoTaxa::fixo: return QStringLiteral("fixo");
    case TipoTaxa::unknown: return QStringLiteral("unknown");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

QString toString(TipoTaxa tipo) { return QStringLiteral("TipoTaxa.") + enumName(tipo); }

TipoTaxa tipoTaxaFromName(QStringView name) {
    if (name == u"percentual") return TipoTaxa::percentual;
    if (name == u"fixo") return TipoTaxa::fixo;
    return TipoTaxa::unknown;
}

} // namespace pdv
