#pragma once

#include "shared/helpers/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace pdv {

/// One closed operation in the closing history: just what its row shows and the id to reprint it by.
struct FindManyOperacoesFinalizadasRes {
    QString id{};
    QString nomeResponsavelFechamento{};
    QDateTime dataAbertura{};
    int dataAberturaMicros = 0;                      // below dataAbertura's millisecond
    std::optional<QDateTime> dataFechamento{};
    int dataFechamentoMicros = 0;                    // below dataFechamento's millisecond

    /// The ids and status of the entry must be texts even where they are not kept: an entry that lacks
    /// them is a broken answer, not an operation to reprint.
    [[nodiscard]] static FindManyOperacoesFinalizadasRes fromJson(const Json &json);
    friend bool operator==(const FindManyOperacoesFinalizadasRes &, const FindManyOperacoesFinalizadasRes &) = default;
};

} // namespace pdv
