#pragma once

#include <QByteArray>

namespace pdv::tools {

/// The synced tables as the loopback back office stores and serves them: each table in the sync order,
/// its columns in their order with their sync type ("text", "integer", "real").
[[nodiscard]] QByteArray backOfficeSyncSchema();

/// The columns of each synced table as its JSON rows carry them (an upload's data, a shared-sale
/// document's records), in column order: the key, the column, the kind its contract checks ("text",
/// "integer", "number", "bool", "money", "date", "uuid4", "any") and whether it may be null.
[[nodiscard]] QByteArray backOfficeContractColumns();

} // namespace pdv::tools
