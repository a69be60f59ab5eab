#pragma once

#include "core/venda/domain/ports/venda_domain.h"

#include <qcorotask.h>

#include <memory>

namespace pdv {

class UpsertVendaBalcaoUseCase;
class UpsertVendaMesaUseCase;

/// Stores a sale through the upsert of its kind.
class UpsertVendaDispatcher {
public:
    UpsertVendaDispatcher(std::shared_ptr<UpsertVendaBalcaoUseCase> balcao, std::shared_ptr<UpsertVendaMesaUseCase> mesa);

    /// ValidationDomainError "tipo de venda não suportado" for a sale of neither kind.
    [[nodiscard]] QCoro::Task<> dispatch(VendaPtr venda);

private:
    std::shared_ptr<UpsertVendaBalcaoUseCase> m_balcao;
    std::shared_ptr<UpsertVendaMesaUseCase> m_mesa;
};

} // namespace pdv
