/*
 * Builds the cache keys for the shared tables, each split by company, and holds the lock their
 * writers share.
 */
#include "core/mesa/application/cache/mesa_cache_keys.h"

#include "shared/async/async_key_lock.h"

namespace pdv::mesa_cache {

QString mesasResumidasKey(const QString &empresaId) {
    return QStringLiteral("mesas_resumidas:v1:empresa:") + empresaId + QStringLiteral(":remote");
}

QString mesaFullKey(const QString &empresaId, const QString &mesaId) {
    return QStringLiteral("mesa_full:v1:empresa:") + empresaId + QStringLiteral(":mesa:") + mesaId +
           QStringLiteral(":remote");
}

QString pendingDeleteKey(const QString &empresaId) {
    return QStringLiteral("mesas_pending_delete:v1:empresa:") + empresaId + QStringLiteral(":remote");
}

AsyncKeyLock &keyLock() {
    // Created on the first call and then the same for every caller; separate instances would not
    // exclude one another.
    static AsyncKeyLock lock;
    return lock;
}

} // namespace pdv::mesa_cache
