#pragma once

#include "core/print/domain/entities/impressora_entity.h"

#include <QtGlobal>

#include <optional>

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
    std::optional<QString> impressoraFinalizacaoId{};
    /// The printer of that id; filled by the one-shot read alone, and left empty when the printer is gone.
    std::optional<ImpressoraEntity> impressoraFinalizacao{};

    bool operator==(const PreferenciasTerminalEntity &) const = default;
};

} // namespace pdv
