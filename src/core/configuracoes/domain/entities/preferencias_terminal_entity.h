#pragma once

#include <QtGlobal>

namespace pdv {

/// How this terminal works: table sharing, fiscal receipts, camera reader and the order-number range.
/// A default-built value is what a terminal without stored preferences uses.
struct PreferenciasTerminalEntity {
    bool compartilharMesas = true;
    bool fiscalAtivo = false;
    bool leitorHabilitado = false;
    qint64 senhaNumeroMin = 1;
    qint64 senhaNumeroMax = 1000;
    qint64 senhaProximoNumero = 1;

    bool operator==(const PreferenciasTerminalEntity &) const = default;
};

} // namespace pdv
