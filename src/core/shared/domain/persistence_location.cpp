/*
 * Builds the prefixed form of a sale location on top of its bare name; whatever is not local reads
 * as "remote".
 */
#include "core/shared/domain/persistence_location.h"

namespace pdv {

QString persistenceLocationName(PersistenceLocation location) {
    return location == PersistenceLocation::local ? QStringLiteral("local") : QStringLiteral("remote");
}

QString toString(PersistenceLocation location) {
    return QStringLiteral("PersistenceLocation.") + persistenceLocationName(location);
}

} // namespace pdv
