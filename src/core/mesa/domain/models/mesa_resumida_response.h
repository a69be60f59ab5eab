#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace pdv {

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
    std::optional<QString> bloqueioInfo;

    bool operator==(const MesaResumidaResponse &) const = default;
};

} // namespace pdv
