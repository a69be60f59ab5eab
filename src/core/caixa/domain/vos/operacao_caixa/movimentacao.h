#pragma once

#include "core/caixa/domain/enums/tipo_movimentacao.h"
#include "shared/helpers/json_fwd.h"

#include <QDateTime>
#include <QString>

namespace pdv {

/// One withdrawal or reinforcement of the open operation. The back office answers the two kinds from
/// separate lists with the same shape, so the kind comes from the list, never from the JSON.
struct Movimentacao {
    TipoMovimentacao tipo = TipoMovimentacao::sangria;
    double valor = 0.0;
    QString descricao{};
    QString nomeResponsavel{};
    QDateTime dataCriacao{};
    int dataCriacaoMicros = 0;   // below dataCriacao's millisecond

    [[nodiscard]] static Movimentacao fromSangriaJson(const Json &json);
    [[nodiscard]] static Movimentacao fromSuprimentoJson(const Json &json);
    friend bool operator==(const Movimentacao &, const Movimentacao &) = default;
};

} // namespace pdv
