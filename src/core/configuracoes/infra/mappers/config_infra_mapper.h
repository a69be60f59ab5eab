#pragma once

#include "core/print/domain/entities/impressora_entity.h"

namespace pdv {

struct ImpressoraData;
struct ImpressoraTerminalMapData;

/// Rows of the configuration tables as entities.
class ConfigInfraMapper {
public:
    /// A printer with this terminal's settings of it: model and connection type by their rules, address and
    /// port checked as stored (no defaults), the Windows name for usb printers only (none when empty),
    /// the dates from their text. A row that breaks a rule fails with the rule's error.
    [[nodiscard]] static ImpressoraEntity impressoraFromRowToEntity(const ImpressoraData &impressora,
                                                                   const ImpressoraTerminalMapData &terminal);
};

} // namespace pdv
