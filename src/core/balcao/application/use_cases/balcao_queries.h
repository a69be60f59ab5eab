#pragma once

#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/venda/application/services/delta_venda_calculator.h"

#include <qcorotask.h>

#include <memory>
#include <optional>

namespace pdv {

class VendaDbRepository;

/// The counter sale left open when the counter screen was last closed: the newest by creation that is
/// neither finished nor cancelled.
class RecuperaVendaBalcaoNaoFinalizadaUseCase {
public:
    explicit RecuperaVendaBalcaoNaoFinalizadaUseCase(std::shared_ptr<VendaDbRepository> repository);
    [[nodiscard]] QCoro::Task<std::optional<VendaBalcaoEntity>> execute();

private:
    std::shared_ptr<VendaDbRepository> m_repository;
};

/// Whether the counter sale on the screen holds lines or complements that its stored copy lacks.
class BalcaoHasNewItemsToSave {
public:
    BalcaoHasNewItemsToSave(std::shared_ptr<VendaDbRepository> repository, DeltaVendaCalculator calculator);
    [[nodiscard]] QCoro::Task<bool> execute(VendaBalcaoEntity venda);

private:
    std::shared_ptr<VendaDbRepository> m_repository;
    DeltaVendaCalculator m_calculator;
};

} // namespace pdv
