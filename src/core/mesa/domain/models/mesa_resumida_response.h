#pragma once

#include "core/mesa/domain/models/lock_register.h"
#include "core/shared/domain/optional.h"
#include "shared/helpers/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace pdv {

class MesaResumidaStruct;

/// One open table as the open-tables screen lists it, from the local database or the table-sharing server.
struct MesaResumidaResponse {
    QString id;
    QString numeroMesa;
    /// The stored status name, "" when none.
    QString status;
    QString abertoPorNome;
    QString ultimoUsuarioNome;
    std::optional<QString> identificacao;
    std::optional<QString> clienteNome;
    /// As stored: letters and digits, unformatted.
    std::optional<QString> documentoCpfCnpj;
    QDateTime dataCriacao;
    QDateTime dataUltimaModificacao;
    QDateTime dataUltimoProdutoLancado;
    bool bloqueada = false;
    /// Who holds the table's lock; only the table-sharing server knows it.
    std::optional<LockRegister> bloqueioInfo;

    /// The server's form: id, numeroMesa, bloqueada, status, abertoPorNome and ultimoUsuarioNome required,
    /// the three dates as ISO-8601; "bloqueioInfo" absent or null gives no lock record, whatever
    /// "bloqueada" says. Anything else throws sql::RowMappingError naming the key.
    [[nodiscard]] static MesaResumidaResponse fromJson(const Json &json);
    /// The server's list of open tables; anything but a list fails with ValueNotSupported.
    [[nodiscard]] static std::vector<MesaResumidaResponse> listFromJson(const Json &json);
    /// Every field but the lock record, the dates as ISO-8601 in UTC ending in "Z".
    [[nodiscard]] Json toJson() const;
    /// The screen form: dates (the lock's too) in local time.
    [[nodiscard]] MesaResumidaStruct toStruct() const;
    /// Missing texts read "" and a missing bloqueada false; the lock record only for a locked table (from an
    /// empty record when the struct has none, which fails for want of its date). A missing date fails with
    /// MissingFieldError.
    [[nodiscard]] static MesaResumidaResponse fromStruct(const MesaResumidaStruct &data);
    /// bloqueada replaced; the lock record replaced only when one is given, with a value or with nothing.
    [[nodiscard]] MesaResumidaResponse copyWith(bool novoBloqueada,
                                                std::optional<Optional<LockRegister>> novoBloqueioInfo = std::nullopt) const;

    bool operator==(const MesaResumidaResponse &) const = default;
};

} // namespace pdv
