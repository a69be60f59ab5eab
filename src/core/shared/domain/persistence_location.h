#pragma once

#include <QString>

namespace pdv {

/// Where a sale is kept: on this terminal, or on the table-sharing server. Stored by name.
enum class PersistenceLocation { local, remote };

/// How a caller asks for the location of a sale.
enum class PersistenceStrategy { local, remote, letEnviromentDecide };

/// "local" or "remote".
[[nodiscard]] QString persistenceLocationName(PersistenceLocation location);
/// "PersistenceLocation." followed by the name.
[[nodiscard]] QString toString(PersistenceLocation location);

} // namespace pdv
