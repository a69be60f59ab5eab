/*
 * Chooses between local and remote storage, reading the terminal's table sharing only when the
 * strategy leaves the choice open.
 */
#include "core/shared/application/decide_persistence_location.h"

#include "core/shared/cache/tovra_app_state.h"
#include "shared/errors/errors.h"

namespace pdv {

PersistenceLocation decidePersistenceLocationByStrategy(std::optional<bool> force, PersistenceStrategy strategy) {
    // A `force` of false counts the same as none: the strategy still decides.
    if (force.value_or(false)) return PersistenceLocation::local;
    switch (strategy) {
    case PersistenceStrategy::local:
        return PersistenceLocation::local;
    case PersistenceStrategy::remote:
        return PersistenceLocation::remote;
    case PersistenceStrategy::letEnviromentDecide:
        return TovraAppState::compartilharMesas() ? PersistenceLocation::remote : PersistenceLocation::local;
    }
    // Reached by a value that no case names.
    throw ValidationDomainError(QStringLiteral("Estratégia de persistência inválida"));
}

} // namespace pdv
