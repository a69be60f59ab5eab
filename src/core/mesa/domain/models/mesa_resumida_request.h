#pragma once

#include "shared/helpers/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace pdv {

/// The summary of a table sale that the terminal sends beside it under "resumoMesa".
struct MesaResumidaRequest {
    QString id;
    QString numeroMesa;
    /// The table status name.
    QString status;
    QString abertoPorNome;
    QString ultimoUsuarioNome;
    std::optional<QString> identificacao;
    /// Nothing without a client.
    std::optional<QString> clienteNome;
    /// The document's formatted text, with its punctuation; nothing without one.
    std::optional<QString> documentoCpfCnpj;
    QDateTime dataCriacao;
    QDateTime dataUltimaModificacao;
    QDateTime dataUltimoProdutoLancado;

    /// The eleven keys in field order, nothing as null, the dates as ISO-8601 in UTC ending in "Z".
    [[nodiscard]] Json toJson() const;

    bool operator==(const MesaResumidaRequest &) const = default;
};

} // namespace pdv
