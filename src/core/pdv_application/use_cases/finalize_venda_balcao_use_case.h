#pragma once

#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/pdv_application/use_cases/finalize_venda_steps.h"

#include <memory>

namespace pdv {

class Clock;
class FiscalProcessor;
class SenhaVendaService;
class UpsertVendaBalcaoUseCase;
class VendaDbRepository;
class VendaDomainService;

/// Closes a paid counter sale: gives it its order number when one of its products prints one, stores it
/// (numbered now if it never was), queues its prints, then asks for its fiscal note.
class FinalizeVendaBalcaoUseCase {
public:
    /// The clock must outlive the use case.
    FinalizeVendaBalcaoUseCase(std::shared_ptr<UpsertVendaBalcaoUseCase> upsert,
                               std::shared_ptr<VendaDomainService> service, std::shared_ptr<FiscalProcessor> fiscal,
                               std::shared_ptr<SenhaVendaService> senhas, std::shared_ptr<VendaDbRepository> vendas,
                               VendaSessao sessao, const Clock &clock);

    /// Every failure before the sale is stored reaches the caller unchanged ("Não foi possível reservar
    /// próxima senha" among them); the fiscal step's comes back in the result.
    [[nodiscard]] QCoro::Task<FinalizeVendaResult> execute(std::shared_ptr<const VendaBalcaoEntity> venda,
                                                           FiscalPayload payload);

private:
    std::shared_ptr<UpsertVendaBalcaoUseCase> m_upsert;
    std::shared_ptr<VendaDomainService> m_service;
    std::shared_ptr<FiscalProcessor> m_fiscal;
    std::shared_ptr<SenhaVendaService> m_senhas;
    std::shared_ptr<VendaDbRepository> m_vendas;
    VendaSessao m_sessao;
    const Clock &m_clock;
};

} // namespace pdv
