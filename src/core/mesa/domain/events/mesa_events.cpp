/*
 * Gives each shared-table event its fixed name, which is the same text as its class name.
 */
#include "core/mesa/domain/events/mesa_events.h"

namespace pdv {

QString MesaLocked::name() const { return QStringLiteral("MesaLocked"); }
QString MesaUnlocked::name() const { return QStringLiteral("MesaUnlocked"); }
QString MesaCreated::name() const { return QStringLiteral("MesaCreated"); }
QString MesaClosed::name() const { return QStringLiteral("MesaClosed"); }

} // namespace pdv
