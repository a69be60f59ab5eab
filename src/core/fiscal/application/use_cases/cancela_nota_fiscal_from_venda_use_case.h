#pragma once

#include "core/fiscal/application/use_cases/reemite_nota_fiscal_from_venda_use_case.h"

#include <QString>
#include <qcorotask.h>

#include <memory>

namespace pdv {

class FiscalGateway;

/// Asks the back office to cancel a sale's note with the operator's justification. Never throws.
class CancelaNotaFiscalFromVendaUseCase {
public:
    explicit CancelaNotaFiscalFromVendaUseCase(std::shared_ptr<FiscalGateway> gateway);

    /// A blank justification is refused here and nothing is sent; the text goes out trimmed.
    [[nodiscard]] QCoro::Task<ResultadoSolicitacaoFiscal> execute(QString vendaId, QString justificativa);

private:
    std::shared_ptr<FiscalGateway> m_gateway;
};

} // namespace pdv
