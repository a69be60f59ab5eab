#pragma once

#include "backend/schema/structs/menu_structs.h"

#include <QString>
#include <qcorotask.h>

#include <optional>
#include <vector>

namespace pdv {

class AppDatabaseSource;

// The screens' reads of the synced registries, as structs in the provider's order. A failure is logged at
// fatal level and thrown again as a PdvError whose message is the failure's text form, so the screen shows
// the same text whatever failed below.

/// Complement groups by name, each with its complements by name. A search that is not blank keeps the
/// groups whose name contains it; ativo true keeps the active groups that still hold an active complement,
/// with those alone; an empty or absent product id filters nothing.
[[nodiscard]] QCoro::Task<std::vector<GrupoComplementosEntityStruct>>
grupoComplementosListAction(const AppDatabaseSource &databases, QString search, std::optional<bool> ativo,
                            std::optional<QString> produtoId);

/// The complements of every group, by name; a search that is not blank keeps the names that contain it.
[[nodiscard]] QCoro::Task<std::vector<ComplementoEntityStruct>>
complementosListAction(const AppDatabaseSource &databases, std::optional<QString> search, std::optional<bool> ativo);

} // namespace pdv
