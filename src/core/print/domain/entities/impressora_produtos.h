#pragma once

#include "core/print/domain/entities/impressora_entity.h"

#include <QStringList>

namespace pdv {

/// An active printer of this terminal with the ids of the asked products that are routed to it.
struct ImpressoraProdutos {
    ImpressoraEntity impressora;
    QStringList produtoIds;
};

} // namespace pdv
