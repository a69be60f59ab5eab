/*
 * Builds mesa and balcão sales in memory, with lines described by a short spec. A line starts from
 * the shared builder's values and is loaded again with the quantity, complements, notes and
 * removed flag that a test asks for. The finished lines are then moved into a sale, and nothing is
 * saved to a database.
 */
#pragma once

// Sales whose lines the kitchen delta reads: quantities, complements by name, notes, removed lines.

#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "unit/core/venda/venda_builders.h"

#include <utility>
#include <vector>

namespace pdv::test {

// The defaults give one plain unit without extras, so a test names only what matters to it. Names
// and notes are held as bare pointers and must live until lancado() has copied them.
struct LancadoSpec {
    const char *id = "pl-1";
    double quantidade = 1;
    std::vector<std::pair<const char *, double>> complementos{};   // name and units
    bool removido = false;
    std::vector<const char *> notas{};
};

// Product, price, author and date come from the base line.
inline ProdutoLancadoEntity lancado(const LancadoSpec &s) {
    const ProdutoLancadoEntity base =
        linha({.id = s.id, .valor = 12.5, .produtoId = "prod-x", .nome = "Pizza", .quantidade = s.quantidade});
    ProdutoLancadoEntity::Fields f;
    f.id = base.id();
    f.produto = base.produto();
    f.quantidade = s.quantidade;
    f.lancadoPor = base.lancadoPor();
    f.valorUnitario = base.valorUnitario();
    f.valorUnitarioOriginal = base.valorUnitario();
    f.dataLancamento = base.dataLancamento();
    f.removido = s.removido;
    int n = 0;
    for (const auto &[nome, unidades] : s.complementos) {
        ComplementoProdutoEntity produto = complemento("c", 2);
        // Ids follow the position: the first complement gets c-1, g-1 and cl-1. Two complements
        // with the same name therefore still differ by id.
        produto.id = QStringLiteral("c-%1").arg(++n);
        produto.nome = QString::fromUtf8(nome);
        f.complementos.push_back(ComplementoLancadoEntity::load(produto, base.dataLancamento(),
                                                                QStringLiteral("g-%1").arg(n),
                                                                QStringLiteral("cl-%1").arg(n), unidades));
    }
    // Starts again, so notes count from o-1 however many complements there are.
    n = 0;
    for (const char *nota : s.notas) {
        f.observacoes.push_back(ObservacaoProdutoLancadaEntity::load(QStringLiteral("o-%1").arg(++n),
                                                                     QString::fromUtf8(nota), base.dataLancamento()));
    }
    return ProdutoLancadoEntity::load(std::move(f));
}

// Pass another id when a test needs two different sales.
inline VendaMesaEntity vendaMesa(std::vector<ProdutoLancadoEntity> linhas, const char *id = "v-1") {
    VendaMesaEntity::Fields f;
    f.id = QString::fromLatin1(id);
    f.numeroMesa = QStringLiteral("7");
    f.codigoVenda = QStringLiteral("MESA0007");
    f.comportamento = VendaComportamento(VendaComportamento::Fields{.produtosLancados = std::move(linhas)});
    f.ultimoResponsavel = usuario();
    f.abertoPor = usuario("abriu");
    f.identificacao = QStringLiteral("varanda");
    return VendaMesaEntity::load(std::move(f));
}

// A nullopt senha gives a sale without one.
inline VendaBalcaoEntity vendaBalcao(std::vector<ProdutoLancadoEntity> linhas, std::optional<QString> senha) {
    VendaBalcaoEntity::Fields f;
    f.id = QStringLiteral("v-b");
    f.codigoVenda = QStringLiteral("BALCAO01");
    f.senha = std::move(senha);
    f.comportamento = VendaComportamento(VendaComportamento::Fields{.produtosLancados = std::move(linhas)});
    f.ultimoResponsavel = usuario("caixa");
    f.abertoPor = usuario("abriu");
    return VendaBalcaoEntity::load(std::move(f));
}

} // namespace pdv::test
