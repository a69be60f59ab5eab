#pragma once

#include <QString>
#include <QStringList>

namespace pdv {

/// The rules of opening a table.
class MesaDomainService {
public:
    /// ValidationDomainError "Já existe uma mesa com esse número" when `numeroMesa` is among `existentes`.
    /// Numbers are compared as typed, so "07" and "7" are two tables.
    void canAddNewMesaByExistentNumbers(const QString &numeroMesa, const QStringList &existentes) const;
};

} // namespace pdv
