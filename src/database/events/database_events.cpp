/*
 * Names the database's opened and closed events with fixed strings matching their class names.
 */
#include "database/events/database_events.h"

namespace pdv {

QString DatabaseReadyEvent::name() const { return QStringLiteral("DatabaseReadyEvent"); }
QString DatabaseClosedEvent::name() const { return QStringLiteral("DatabaseClosedEvent"); }

} // namespace pdv
