#pragma once

#include "backend/schema/enums/enums.h"

#include <QStringView>

namespace pdv {

/// The kind of a sale: at a table or at the counter. One enum serves the domain and the screens'
/// records: enumName gives "mesa" or "balcao", enumToString "TipoVenda.mesa".
using TipoVenda = schema::TipoVenda;

/// Exactly "mesa" or "balcao", case-sensitive; any other text fails with ValueNotSupported "Tipo de
/// venda inválido".
[[nodiscard]] TipoVenda getTipoVendaFromString(QStringView text);

} // namespace pdv
