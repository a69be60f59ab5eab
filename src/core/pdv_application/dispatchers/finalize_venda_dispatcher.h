#pragma once

#include "core/pdv_application/use_cases/finalize_venda_steps.h"

#include <memory>

namespace pdv {

class FinalizeVendaBalcaoUseCase;
class FinalizeVendaMesaUseCase;

/// Closes a sale through the finalize of its kind.
class FinalizeVendaDispatcher {
public:
    FinalizeVendaDispatcher(std::shared_ptr<FinalizeVendaBalcaoUseCase> balcao,
                            std::shared_ptr<FinalizeVendaMesaUseCase> mesa);

    /// ValidationDomainError "(Finalize venda dispatcher) tipo de venda não suportado" for a sale of
    /// neither kind. A failed fiscal request after the sale was stored comes back in the result.
    [[nodiscard]] QCoro::Task<FinalizeVendaResult> dispatch(VendaPtr venda, FiscalPayload payload);

private:
    std::shared_ptr<FinalizeVendaBalcaoUseCase> m_balcao;
    std::shared_ptr<FinalizeVendaMesaUseCase> m_mesa;
};

} // namespace pdv
