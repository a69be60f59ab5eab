#pragma once

#include "shared/helpers/json_fwd.h"

#include <QDateTime>
#include <QString>

namespace pdv {

/// How a cash operation was closed: by whom, when, after how long, and the cash counted against the
/// cash expected.
struct ResumoFechamento {
    double valorFornecido = 0.0;                       // the cash counted at closing
    double diferencaValorFornecidoEValorCaixa = 0.0;   // counted minus expected
    QString fechadoPorId{};
    qint64 tempoOperacaoInSeconds = 0;
    QString responsavelFechamento{};
    QDateTime dataFechamento{};
    int dataFechamentoMicros = 0;                      // below dataFechamento's millisecond

    [[nodiscard]] static ResumoFechamento fromJson(const Json &json);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const ResumoFechamento &, const ResumoFechamento &) = default;
};

} // namespace pdv
