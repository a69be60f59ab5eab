#pragma once

// Sales as the screens hold them, for the sale actions' tests.

#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "unit/core/venda/venda_builders.h"

#include <vector>

namespace pdv::test {

/// A counter sale holding the given lines.
inline VendaEntityStruct vendaBalcaoCom(std::vector<ProdutoLancadoEntity> linhas) {
    VendaBalcaoEntity::Fields f;
    f.id = QStringLiteral("venda-b1");
    f.codigoVenda = QStringLiteral("CODIGOAB");
    f.comportamento = VendaComportamento(VendaComportamento::Fields{
        .produtosLancados = std::move(linhas), .dataUltimoProdutoLancado = utc("2026-01-01T10:00:00.000Z")});
    f.abertoPor = usuario("abriu");
    f.ultimoResponsavel = usuario();
    f.dataCriacao = utc("2026-01-01T10:00:00.000Z");
    f.dataUltimaModificacao = f.dataCriacao;
    return VendaDomainPresenter::toStruct(VendaBalcaoEntity::load(std::move(f)));
}

/// Table 12's sale holding the given lines, shared with the other terminals or kept on this one.
inline VendaEntityStruct vendaMesaCom(std::vector<ProdutoLancadoEntity> linhas, bool compartilhada) {
    VendaMesaEntity::Fields f;
    f.id = QStringLiteral("venda-m1");
    f.numeroMesa = QStringLiteral("12");
    f.codigoVenda = QStringLiteral("CODIGOMS");
    f.vendaCompartilhada = compartilhada;
    f.status = StatusMesa::em_uso;
    f.comportamento = VendaComportamento(VendaComportamento::Fields{
        .produtosLancados = std::move(linhas), .dataUltimoProdutoLancado = utc("2026-01-01T10:00:00.000Z")});
    f.abertoPor = usuario("abriu");
    f.ultimoResponsavel = usuario();
    f.dataCriacao = utc("2026-01-01T10:00:00.000Z");
    f.dataUltimaModificacao = f.dataCriacao;
    return VendaDomainPresenter::toStruct(VendaMesaEntity::load(std::move(f)));
}

} // namespace pdv::test
