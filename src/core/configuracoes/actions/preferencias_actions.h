#pragma once

// The preferences screen's and the registration menu's calls. Each logs a failure at error level and
// throws it again unchanged, so a refused order number reaches the screen with its field.

#include "backend/schema/structs/terminal_config_structs.h"

#include <QString>
#include <qcorotask.h>

#include <optional>

namespace pdv {

class AppDatabaseSource;

/// The stored preferences, or the defaults while none are stored (nothing is written).
[[nodiscard]] QCoro::Task<PreferenciasTerminalStruct> preferenciasGetPreferenciasTerminal(const AppDatabaseSource &databases);

/// Saves the closing printer (none clears it) and the order numbers (each left out keeps the stored one);
/// the flags keep their stored values, or take the defaults on the first save.
[[nodiscard]] QCoro::Task<> preferenciasSavePreferencias(const AppDatabaseSource &databases,
                                                         std::optional<QString> impressoraFinalizacaoId,
                                                         std::optional<qint64> senhaNumeroMin,
                                                         std::optional<qint64> senhaNumeroMax,
                                                         std::optional<qint64> senhaProximoNumero);

[[nodiscard]] QCoro::Task<ItemsCadastradosCountStruct> configuracoesCountItemsCadastrados(const AppDatabaseSource &databases);

} // namespace pdv
