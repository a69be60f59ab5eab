#include "core/pagamento/domain/tipo_parcelamento.h"

namespace pdv {

QString storedText(TipoParcelamento tipo) {
    return tipo == TipoParcelamento::JurosVendedor ? QStringLiteral("jurosVendedor") : QStringLiteral("jurosCliente");
}

} // namespace pdv
