/*
 * Reads a sale kind from its stored text by looking it up among the enum's names.
 */
#include "core/venda/enums/tipo_venda.h"

#include "shared/errors/errors.h"

namespace pdv {

TipoVenda getTipoVendaFromString(QStringView text) {
    const auto index = enumInfoOf<TipoVenda>().indexOf(text);
    if (!index) throw ValueNotSupported(QStringLiteral("Tipo de venda inválido"));
    // The cast relies on a name's index being the value of its enumerator.
    return static_cast<TipoVenda>(*index);
}

} // namespace pdv
