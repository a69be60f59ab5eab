/*
 * Checks when an edited sale counts as having new items compared with its stored copy. Each case
 * describes both sides as short lists of lines, the builders turn them into full sales that differ
 * only in those lines, and the calculator answers yes or no. Without a stored copy it gets a null
 * pointer, and then a line that is not removed is enough for a yes.
 */
#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/venda/application/services/delta_venda_calculator.h"
#include "unit/core/venda/venda_builders.h"

#include <gtest/gtest.h>

#include <optional>

namespace pdv {
namespace {

using test::utc;

// One line as a screen or storage holds it: quantity, removal and its complements (id, quantity).
struct LinhaDelta {
    // Line and complement ids are what ties the edited side to the stored one, so a case repeats
    // an id to mean the same item.
    const char *id;
    double quantidade;
    std::vector<std::pair<const char *, double>> complementos{};
    bool removida = false;
};

// Each complement is loaded from the same catalogue item and group with the same date, so two of
// them can differ only in id and quantity. A removed line also gets its author and date, and keeps
// its complements.
ProdutoLancadoEntity linhaDelta(const LinhaDelta &l) {
    ProdutoLancadoEntity base = test::linha({.id = l.id, .quantidade = l.quantidade});
    std::vector<ComplementoLancadoEntity> cs;
    for (const auto &[id, quantidade] : l.complementos) {
        cs.push_back(ComplementoLancadoEntity::load(test::complemento("bacon", 2), utc("2026-01-01T10:00:01.000Z"),
                                                    QStringLiteral("grupo-c"), QString::fromLatin1(id), quantidade));
    }
    ProdutoLancadoEntity::Changes changes;
    changes.complementos = std::move(cs);
    if (l.removida) {
        changes.removido = true;
        changes.removidoPor = test::usuario("gerente");
        changes.dataRemocao = utc("2026-01-01T11:00:00.000Z");
    }
    return base.copyWith(std::move(changes));
}

// Both sides share the id, code, users and dates, so no difference outside the lines can sway the
// answer.
VendaBalcaoEntity vendaDelta(const std::vector<LinhaDelta> &linhas) {
    std::vector<ProdutoLancadoEntity> produtos;
    for (const LinhaDelta &l : linhas) produtos.push_back(linhaDelta(l));
    VendaBalcaoEntity::Fields f;
    f.id = QStringLiteral("venda-1");
    f.codigoVenda = QStringLiteral("CODIGOAB");
    f.comportamento = VendaComportamento(VendaComportamento::Fields{.produtosLancados = std::move(produtos)});
    f.abertoPor = test::usuario();
    f.ultimoResponsavel = test::usuario();
    f.dataCriacao = utc("2026-01-01T09:00:00.000Z");
    f.dataUltimaModificacao = f.dataCriacao;
    return VendaBalcaoEntity::load(std::move(f));
}

struct DeltaCase {
    const char *name;
    std::vector<LinhaDelta> editada;
    // Empty means the sale was never stored, which is not the same as a stored sale without lines.
    std::optional<std::vector<LinhaDelta>> armazenada;
    bool esperado;
};

TEST(DeltaVendaCalculator, onlyWhatGrewSinceTheStoredCopyIsNew) {
    // The stored side of most comparisons: line l1 with 2 units and complement c1 with 1. Raising
    // l1 to 3 is new and lowering it to 1 is not. Complements are compared within their own line,
    // so c1 appearing on l2 is new even though l1 already has a c1.
    const std::vector<LinhaDelta> guardada{{"l1", 2, {{"c1", 1}}}};
    const DeltaCase cases[] = {
        {"not stored, one line", {{"l1", 1}}, std::nullopt, true},
        {"not stored, nothing launched", {}, std::nullopt, false},
        {"not stored, only a removed line", {{"l1", 1, {{"c1", 1}}, true}}, std::nullopt, false},
        {"unchanged", guardada, guardada, false},
        {"a line more", {{"l1", 2, {{"c1", 1}}}, {"l2", 1}}, guardada, true},
        {"a unit more", {{"l1", 3, {{"c1", 1}}}}, guardada, true},
        {"a unit less", {{"l1", 1, {{"c1", 1}}}}, guardada, false},
        {"the line removed", {{"l1", 2, {{"c1", 1}}, true}}, guardada, false},
        {"a complement more", {{"l1", 2, {{"c1", 1}, {"c2", 1}}}}, guardada, true},
        {"a complement raised", {{"l1", 2, {{"c1", 2}}}}, guardada, true},
        {"the complement taken off", {{"l1", 2}}, guardada, false},
        {"a complement on a removed line", {{"l1", 2, {{"c1", 1}, {"c2", 1}}, true}}, guardada, false},
        {"a complement id stored under another line", {{"l1", 2, {{"c1", 1}}}, {"l2", 1, {{"c1", 1}}}},
         std::vector<LinhaDelta>{{"l1", 2, {{"c1", 1}}}, {"l2", 1}}, true},
        {"rounding noise on a complement", {{"l1", 2, {{"c1", 1.1 + 0.2}}}}, std::vector<LinhaDelta>{{"l1", 2, {{"c1", 1.3}}}},
         false},
    };
    const DeltaVendaCalculator calculator;
    for (const DeltaCase &c : cases) {
        const VendaBalcaoEntity editada = vendaDelta(c.editada);
        // Kept in a local variable because the calculator receives a plain pointer to it, which
        // has to stay valid during the call.
        const std::optional<VendaBalcaoEntity> armazenada =
            c.armazenada ? std::optional(vendaDelta(*c.armazenada)) : std::nullopt;
        EXPECT_EQ(calculator.hasNewItems(editada, armazenada ? &*armazenada : nullptr), c.esperado) << c.name;
    }
}

} // namespace
} // namespace pdv
