#pragma once

#include "shared/helpers/json_fwd.h"

#include <QDateTime>
#include <QString>

namespace pdv {

class Clock;
class LockRegisterStruct;
struct TerminalData;
struct UsuarioPdvEntity;

/// Who holds a shared table's lock, from which terminal and since when.
struct LockRegister {
    QString usuarioId;
    QString usuarioNome;
    QString terminalId;
    QString codigoTerminal;
    QString nomeTerminal;
    QDateTime dataBloqueio;

    /// The lock that `usuario` takes now (UTC) at `terminal`: its row id, internal code and name.
    [[nodiscard]] static LockRegister create(const Clock &clock, const UsuarioPdvEntity &usuario,
                                             const TerminalData &terminal);

    /// The six keys in field order, dataBloqueio as ISO-8601 in UTC ending in "Z".
    [[nodiscard]] Json toJson() const;
    /// All six keys required, the first five as text, dataBloqueio as ISO-8601; anything else throws
    /// sql::RowMappingError naming the key.
    [[nodiscard]] static LockRegister fromJson(const Json &json);

    /// dataBloqueio in local time.
    [[nodiscard]] LockRegisterStruct toStruct() const;
    /// Missing texts read ""; no dataBloqueio fails with ValidationDomainError "Data de bloqueio não
    /// encontrado em LockRegister.fromStruct".
    [[nodiscard]] static LockRegister fromStruct(const LockRegisterStruct &data);

    bool operator==(const LockRegister &) const = default;
};

} // namespace pdv
