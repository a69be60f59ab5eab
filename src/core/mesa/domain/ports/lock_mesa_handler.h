#pragma once

#include "core/mesa/domain/models/lock_register.h"

#include <QString>
#include <qcorotask.h>

namespace pdv {

/// The locks that keep a shared table to one terminal at a time, on the table-sharing server.
class LockMesaHandler {
public:
    virtual ~LockMesaHandler() = default;

    /// MesaAlreadyLockedError when someone already holds the table.
    [[nodiscard]] virtual QCoro::Task<> createLockRegister(QString mesaId, LockRegister lock) = 0;
    [[nodiscard]] virtual QCoro::Task<> deleteLockRegister(QString mesaId) = 0;
};

} // namespace pdv
