#pragma once

#include "core/job/handlers/unwired_job_handler.h"

namespace pdv {

/// Flags a sale on the back office for a fiscal note (solicita_emissao_fiscal_venda).
class SolicitaEmissaoFiscalVendaHandler final : public UnwiredJobHandler {
public:
    SolicitaEmissaoFiscalVendaHandler() : UnwiredJobHandler(QStringLiteral("(SolicitaEmissaoFiscalVendaHandler)")) {}
};

} // namespace pdv
