#pragma once

#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/pdv_application/use_cases/finalize_venda_steps.h"

#include <memory>

namespace pdv {

class Clock;
class FiscalProcessor;
class SenhaVendaService;

/// Closes a paid counter sale: gives it its order number when one of its products prints one, then stores
/// it (numbered now if it never was) in one transaction with its kitchen event, its print jobs and its
/// fiscal request.
class FinalizeVendaBalcaoUseCase {
public:
    /// The clock must outlive the use case.
    FinalizeVendaBalcaoUseCase(FinalizeVendaLocal local, std::shared_ptr<FiscalProcessor> fiscal,
                               std::shared_ptr<SenhaVendaService> senhas, VendaSessao sessao, const Clock &clock);

    /// Every failure reaches the caller unchanged ("Não foi possível reservar próxima senha" among them)
    /// and leaves the sale open, with nothing of its finish written; only a reserved senha stays used.
    [[nodiscard]] QCoro::Task<FinalizeVendaResult> execute(std::shared_ptr<const VendaBalcaoEntity> venda,
                                                           FiscalPayload payload);

private:
    FinalizeVendaLocal m_local;
    std::shared_ptr<FiscalProcessor> m_fiscal;
    std::shared_ptr<SenhaVendaService> m_senhas;
    VendaSessao m_sessao;
    const Clock &m_clock;
};

} // namespace pdv
