#pragma once

#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/mesa/domain/models/mesa_resumida_response.h"
#include "core/venda/application/services/delta_venda_calculator.h"

#include <qcorotask.h>

#include <memory>
#include <vector>

namespace pdv {

class VendaLocalOrRemoteRepository;

/// The open tables' summaries where the tables are kept.
class ListMesasAbertasResumidas {
public:
    explicit ListMesasAbertasResumidas(std::shared_ptr<VendaLocalOrRemoteRepository> repository);
    [[nodiscard]] QCoro::Task<std::vector<MesaResumidaResponse>> execute();

private:
    std::shared_ptr<VendaLocalOrRemoteRepository> m_repository;
};

/// Whether the table on the screen holds lines or complements that its stored copy lacks, or a client or
/// identification other than the stored one.
class MesaHasNewItemsToSave {
public:
    MesaHasNewItemsToSave(std::shared_ptr<VendaLocalOrRemoteRepository> repository, DeltaVendaCalculator calculator);
    [[nodiscard]] QCoro::Task<bool> execute(VendaMesaEntity venda);

private:
    std::shared_ptr<VendaLocalOrRemoteRepository> m_repository;
    DeltaVendaCalculator m_calculator;
};

} // namespace pdv
