/*
 * Runs the actions on a line of a counter sale through the structs that go in and out of them.
 * vendaCom builds a sale with one line, an ActionCase pairs that line with an action, and the loop
 * runs the action to its end and compares success, text and value. A success must carry both the
 * new sale and the changed line, a refusal neither. A last check, outside the table, starts from a
 * sale that already has an increase.
 */
#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/pdv_application/actions/venda_produto_actions.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/venda/adapters/increase_strategy.h"
#include "shared/async/virtual_time.h"
#include "support/run_task.h"
#include "unit/core/venda/venda_builders.h"

#include <gtest/gtest.h>

#include <functional>

namespace pdv::test {
namespace {

// A counter sale with one line of 10, as the screen holds it.
VendaEntityStruct vendaCom(const ProdutoLancadoEntity &linhaUnica) {
    VendaBalcaoEntity::Fields f;
    f.id = QStringLiteral("venda-b1");
    f.codigoVenda = QStringLiteral("CODIGOAB");
    f.comportamento = VendaComportamento(VendaComportamento::Fields{
        .produtosLancados = {linhaUnica}, .dataUltimoProdutoLancado = utc("2026-01-01T10:00:00.000Z")});
    f.abertoPor = usuario("abriu");
    f.ultimoResponsavel = usuario();
    f.dataCriacao = utc("2026-01-01T10:00:00.000Z");
    f.dataUltimaModificacao = f.dataCriacao;
    return VendaDomainPresenter::toStruct(VendaBalcaoEntity::load(std::move(f)));
}

// One row of the table: the line the sale starts with, the action to run on it and the expected
// answer. valorFinal is compared only on success, so the 0 of a refusal is not read.
struct ActionCase {
    const char *what;
    ProdutoLancadoEntity linha;
    std::function<QCoro::Task<TryModifyVendaProdutoOutputStruct>(const Clock &, VendaEntityStruct)> action;
    bool success;
    // nullptr when only the ValidationError prefix of the text is checked.
    const char *message;
    double valorFinal;   // of the answered line
};

TEST(VendaProdutoActions, answerTheNewSaleAndLineOrTheRefusalsText) {
    VirtualTime clock;
    // The increase is applied by the domain sale, so the struct is mapped there and back. The
    // changed sale is read from the returned .venda, not from v.
    const VendaEntityStruct comAcrescimo = [&] {
        const VendaPtr v = VendaDomainMapper::fromStruct(vendaCom(linha({.quantidade = 2})), clock);
        return VendaDomainPresenter::toStruct(
            *v->setProdutoIncrease(clock, QStringLiteral("linha-1"), std::make_shared<const FixedIncrease>(4)).venda);
    }();
    // q is captured by value because the inner lambda is called after this one has returned.
    const auto quantidade = [](double q) {
        return [q](const Clock &c, VendaEntityStruct v) {
            return vendaModifyProdutoQuantity(c, std::move(v), QStringLiteral("linha-1"), q);
        };
    };
    const auto semDesconto = [](const Clock &c, VendaEntityStruct v) {
        return vendaRemoveProdutoDiscount(c, std::move(v), QStringLiteral("linha-1"));
    };
    const auto semAcrescimo = [](const Clock &c, VendaEntityStruct v) {
        return vendaRemoveProdutoIncrease(c, std::move(v), QStringLiteral("linha-1"));
    };
    // A line price of 10 gives the expected values: 3 × 10 = 30, and a quantity of 0 counts as 1,
    // so 10. A half is refused, not raised to 1. The actions aim at linha-1, so the line named
    // outra makes them miss.
    const std::vector<ActionCase> cases = {
        {"quantidade 3", linha({.quantidade = 2}), quantidade(3), true, "Quantidade do produto alterada com sucesso", 30},
        {"quantidade 0 vale 1", linha({.quantidade = 2}), quantidade(0), true,
         "Quantidade do produto alterada com sucesso", 10},
        {"meia unidade", linha({.quantidade = 1.5}), quantidade(0.5), false,
         "A quantidade do produto lançado tem que ser maior que 0", 0},
        {"lançada antes", linha({.lancadoPreviamente = true}), quantidade(2), false,
         "Não é possível alterar quantidade em um produto já lançado previamente.", 0},
        {"linha desconhecida", linha({.id = "outra"}), quantidade(2), false, nullptr, 0},
        {"sem desconto para remover", linha({}), semDesconto, true, "Desconto removido com sucesso", 10},
        {"sem acréscimo para remover", linha({}), semAcrescimo, true, "Acréscimo removido com sucesso", 10},
        {"desconto lançado antes", linha({.lancadoPreviamente = true}), semDesconto, false,
         "Não é possível definir desconto em um produto já lançado previamente.", 0},
    };
    for (const ActionCase &c : cases) {
        SCOPED_TRACE(c.what);
        // The sale is rebuilt for every case, so no case sees another's change.
        const TryModifyVendaProdutoOutputStruct r = runTask(c.action(clock, vendaCom(c.linha)));
        EXPECT_EQ(r.success(), c.success);
        if (c.message) EXPECT_EQ(r.message(), QString::fromUtf8(c.message));
        else EXPECT_TRUE(r.message().startsWith(QStringLiteral("ValidationError: "))) << r.message().toStdString();
        EXPECT_EQ(r.hasVenda(), c.success);
        EXPECT_EQ(r.hasProdutoLancado(), c.success);
        if (!c.success) continue;
        EXPECT_EQ(r.produtoLancado().valorFinal(), c.valorFinal);
        // Stops here on a wrong size, since the next line indexes the first element.
        ASSERT_EQ(r.venda().produtosLancados().size(), 1u);
        EXPECT_EQ(r.venda().produtosLancados()[0].valorFinal(), c.valorFinal);
    }

    // Removing the discount of a line that carries an increase clears the increase too.
    const TryModifyVendaProdutoOutputStruct limpa = runTask(vendaRemoveProdutoDiscount(clock, comAcrescimo, QStringLiteral("linha-1")));
    ASSERT_TRUE(limpa.success());
    // 2 × 10 = 20, the value before the increase of 4.
    EXPECT_EQ(limpa.produtoLancado().valorFinal(), 20.0);
    EXPECT_EQ(limpa.produtoLancado().acrescimo().value(), 0.0);
}

} // namespace
} // namespace pdv::test
