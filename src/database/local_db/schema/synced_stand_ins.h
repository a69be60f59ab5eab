#pragma once

#include "shared/sql/table.h"

namespace pdv {

/// The synced registry tables, whose full definitions live with their own features: for now each is
/// known by its name and key only, enough for the schema's creation order.
/// The sync client lays these tables out before the database class runs, so on a real file the
/// creation below leaves them untouched.
[[nodiscard]] const sql::TableInfo &syncedStandIn(const QString &name);

} // namespace pdv
