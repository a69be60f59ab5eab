#pragma once

#include "core/mesa/domain/models/lock_register.h"
#include "core/mesa/domain/models/mesa_resumida_response.h"
#include "shared/events/app_event.h"

#include <QString>

namespace pdv {

/// A terminal has locked a shared table.
class MesaLocked final : public AppEvent {
public:
    MesaLocked(QString mesaId, LockRegister bloqueioInfo)
        : mesaId(std::move(mesaId)), bloqueioInfo(std::move(bloqueioInfo)) {}
    [[nodiscard]] QString name() const override;

    QString mesaId;
    LockRegister bloqueioInfo;
};

/// A shared table's lock has been released.
class MesaUnlocked final : public AppEvent {
public:
    explicit MesaUnlocked(QString mesaId) : mesaId(std::move(mesaId)) {}
    [[nodiscard]] QString name() const override;

    QString mesaId;
};

/// A shared table has been opened.
class MesaCreated final : public AppEvent {
public:
    explicit MesaCreated(MesaResumidaResponse mesa) : mesa(std::move(mesa)) {}
    [[nodiscard]] QString name() const override;

    MesaResumidaResponse mesa;
};

/// A shared table is gone from the table-sharing server.
class MesaClosed final : public AppEvent {
public:
    explicit MesaClosed(QString mesaId) : mesaId(std::move(mesaId)) {}
    [[nodiscard]] QString name() const override;

    QString mesaId;
};

} // namespace pdv
