#include "core/pagamento/domain/adquirente.h"

namespace pdv {

QString codigo(Adquirente adquirente) {
    switch (adquirente) {
    case Adquirente::Stone: return QStringLiteral("stone");
    case Adquirente::PagSeguro: return QStringLiteral("pagseguro");
    case Adquirente::Cielo: return QStringLiteral("cielo");
    }
    return {};
}

} // namespace pdv
