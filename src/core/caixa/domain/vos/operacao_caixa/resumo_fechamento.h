#pragma once

#include <QDateTime>
#include <QString>

namespace pdv {

/// How a cash operation was closed: by whom, when, after how long, and the cash counted against the
/// cash expected.
struct ResumoFechamento {
    QString responsavelFechamento{};
    QDateTime dataFechamento{};
    qint64 tempoOperacaoInSeconds = 0;
    double valorFornecido = 0.0;                      // the cash counted at closing
    double diferencaValorFornecidoEValorCaixa = 0.0;   // counted minus expected
};

} // namespace pdv
