#pragma once

#include "core/venda/domain/entities/complemento_lancado_entity.h"
#include "core/venda/domain/entities/produto_lancado_entity.h"

#include <qcorotask.h>

#include <memory>

namespace pdv {

class CardapioRepositoryContract;

/// Adds one unit of a complement to a launched line, within the maximum of the complement's group.
class AddComplementoUseCase {
public:
    explicit AddComplementoUseCase(std::shared_ptr<CardapioRepositoryContract> cardapio);

    /// Reads the complement's group from the menu and gives the line with the complement added. The
    /// group not in the menu: NotFoundDomainError "Grupo de complementos não encontrado"; the line
    /// already at the group's maximum: PolicyError "Quantidade máxima de complementos definida pelo grupo
    /// foi atingida". The repository is kept alive by the task, so it may outlive this object.
    [[nodiscard]] QCoro::Task<ProdutoLancadoEntity> execute(ComplementoLancadoEntity complemento,
                                                            ProdutoLancadoEntity produto) const;

private:
    std::shared_ptr<CardapioRepositoryContract> m_cardapio;
};

} // namespace pdv
