#pragma once

#include "core/caixa/domain/vos/operacao_caixa/operacao_caixa.h"
#include "core/print/application/tickets/make_footer_print.h"

#include <QByteArray>
#include <QString>
#include <qcorotask.h>

#include <memory>

namespace pdv {

class ThermalPrinter;

/// The closing report of a cash operation: who closed it and when, the sales, the payments, the drawer,
/// the counted cash against the expected and what was sold. It lays the back office's figures out and
/// computes none.
class FechamentoCaixaPrintService {
public:
    explicit FechamentoCaixaPrintService(MakeFooterPrint footer = {}) : m_footer(footer) {}

    /// Any failure is logged and ends the send as "Erro ao imprimir fecahmento, " and its text.
    [[nodiscard]] QCoro::Task<> send(OperacaoCaixa operacao, std::shared_ptr<ThermalPrinter> driver);

private:
    [[nodiscard]] QCoro::Task<> print(OperacaoCaixa operacao, std::shared_ptr<ThermalPrinter> driver);

    MakeFooterPrint m_footer;
};

namespace fechamento {

/// "45min", "2h", "2h 5min".
[[nodiscard]] QString tempoOperacao(qint64 segundos);
/// "+10,00", "-10,00", "0,00": the counted cash against the expected.
[[nodiscard]] QString diferenca(double valor);

} // namespace fechamento

} // namespace pdv
