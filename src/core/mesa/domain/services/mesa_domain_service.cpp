/*
 * Refuses a new table whose number is already in the caller's list, and returns silently
 * otherwise, as for an empty list.
 */
#include "core/mesa/domain/services/mesa_domain_service.h"

#include "shared/errors/errors.h"

namespace pdv {

void MesaDomainService::canAddNewMesaByExistentNumbers(const QString &numeroMesa, const QStringList &existentes) const {
    if (existentes.contains(numeroMesa, Qt::CaseSensitive)) {
        throw ValidationDomainError(QStringLiteral("Já existe uma mesa com esse número"));
    }
}

} // namespace pdv
