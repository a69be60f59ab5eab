#pragma once

#include "core/shared/domain/persistence_location.h"

#include <optional>

namespace pdv {

/// A forced sale stays local; otherwise the strategy says, and letEnviromentDecide follows the terminal's
/// table sharing (which needs a loaded terminal context). An unknown strategy is refused with
/// ValidationDomainError "Estratégia de persistência inválida".
[[nodiscard]] PersistenceLocation decidePersistenceLocationByStrategy(std::optional<bool> force,
                                                                      PersistenceStrategy strategy);

} // namespace pdv
