/*
 * Adds a complement to a launched line after looking up its group and checking the group's limit;
 * the work sits in a free coroutine that execute starts.
 */
#include "core/venda/application/use_cases/add_complemento_use_case.h"

#include "core/cardapio/domain/ports/cardapio_repository_contract.h"
#include "core/venda/domain/policies/can_add_complemento_policy.h"

namespace pdv {

namespace {

// Parameters are taken by value, so the coroutine holds its own copies while the lookup is
// suspended.
QCoro::Task<ProdutoLancadoEntity> addComplementoWithinGrupo(std::shared_ptr<CardapioRepositoryContract> cardapio,
                                                            ComplementoLancadoEntity complemento,
                                                            ProdutoLancadoEntity produto) {
    QCoro::Task<GrupoComplementosEntity> lookup = cardapio->getGrupoComplementosById(complemento.grupoComplementoId());
    const GrupoComplementosEntity grupo = co_await std::move(lookup);
    // The check sees the line before the addition and throws when it is full, so addComplement is
    // then not reached.
    CanAddComplementoPolicy::assertCanAdd(produto.complementos(), grupo);
    ProdutoLancadoEntity alterado = produto.addComplement(complemento);
    co_return alterado;
}

} // namespace

AddComplementoUseCase::AddComplementoUseCase(std::shared_ptr<CardapioRepositoryContract> cardapio)
    : m_cardapio(std::move(cardapio)) {}

QCoro::Task<ProdutoLancadoEntity> AddComplementoUseCase::execute(ComplementoLancadoEntity complemento,
                                                                 ProdutoLancadoEntity produto) const {
    return addComplementoWithinGrupo(m_cardapio, std::move(complemento), std::move(produto));
}

} // namespace pdv
