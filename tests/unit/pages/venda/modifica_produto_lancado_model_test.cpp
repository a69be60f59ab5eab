/*
 * Drives the dialog model that edits one launched line of a sale and checks both the texts it
 * shows and the sale it holds afterwards. A test builds a sale struct, opens a model on it and
 * queues the answers to password, reason and confirmation prompts before the call that consumes
 * them. Time is virtual: a typed edit waits until the test advances the clock, or until the dialog
 * is confirmed or closed. Recorded sheets, errors and modal counts then tell a refusal from a
 * cancellation or a silent no-op. The last tests need no model and pin the text formatters and the
 * card's geometry.
 */
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/venda/adapters/discount_strategy.h"
#include "core/venda/adapters/increase_strategy.h"
#include "pages/venda/sales_widgets/switch_acrescimo_desconto/switch_acrescimo_desconto_model.h"
#include "pages/venda/sales_widgets/switch_tipo_desconto_acrescimo/switch_tipo_desconto_acrescimo_model.h"
#include "ui/gate/remembering_authorizer.h"
#include "unit/pages/venda/item_dialog_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pdv::test {
namespace {

using std::chrono::milliseconds;

// Must match the id given in linhaDe10, since the tests look the edited line up by it in the
// resulting sale.
const QString kLinha = QStringLiteral("linha-1");

// The unit price of 10 keeps expected totals readable: 10 % off one unit gives 9,00 and a 5 %
// increase gives 10,50.
class ModificaProdutoLancadoModelTest : public ItemDialogFixture {
protected:
    /// The sale's line of 10 with the given quantity; launched in this edit unless told.
    static ProdutoLancadoEntity linhaDe10(double quantidade, bool lancadoPreviamente = false) {
        return linha({.id = "linha-1", .valor = 10, .lancadoPreviamente = lancadoPreviamente, .quantidade = quantidade});
    }
    /// The same line with an adjustment set through the sale, as a screen would have it.
    VendaEntityStruct vendaAjustada(std::shared_ptr<const Discount> desconto, std::shared_ptr<const Increase> acrescimo,
                                    const char *responsavel = "u-caixa") {
        // One unit, so the line's total before the adjustment is exactly 10.
        const VendaEntityStruct base = venda({linhaDe10(1)}, responsavel);
        // The adjustment goes through the domain sale and back, so the struct carries it in the
        // form the presenter writes rather than as a hand-filled field.
        VendaPtr sale = VendaDomainMapper::fromStruct(base, clock);
        // Setting an adjustment hands back another sale, hence the reassignment; a null pointer
        // skips its step. Callers here pass one of the two, never both.
        if (desconto) sale = sale->setProdutoDiscount(clock, kLinha, desconto).venda;
        if (acrescimo) sale = sale->setProdutoIncrease(clock, kLinha, acrescimo).venda;
        return VendaDomainPresenter::toStruct(*sale);
    }
    // Advance first, then drain: a timer that comes due may queue further work, and a check made
    // before the drain could still see the old state.
    void passa(milliseconds step) {
        clock.advance(step);
        drainEvents();
    }
};

// One press and what the dialog must show after it. The rows are cumulative, each starting from
// the quantity the former one left.
struct QuantidadePasso {
    const char *botao;   // "-" or "+"
    const char *campo;
    const char *valorFinal;
};

// From 2, the first minus gives 1, the second asks for 0 and stays at 1, and the plus returns to
// 2. The floor is silent, unlike the fractional refusal in the next test.
TEST_F(ModificaProdutoLancadoModelTest, minusAndPlusStepTheQuantityAndNeverGoBelowOne) {
    auto m = model(venda({linhaDe10(2)}));
    EXPECT_EQ(m->quantidadeTexto(), QStringLiteral("2"));
    EXPECT_EQ(m->valorFinalTexto(), QStringLiteral("R$ 20,00"));
    const std::vector<QuantidadePasso> passos = {{"-", "1", "R$ 10,00"}, {"-", "1", "R$ 10,00"}, {"+", "2", "R$ 20,00"}};
    for (const QuantidadePasso &p : passos) {
        // Read from the model at each step and not counted locally: after the second minus it is
        // still 1, so the plus asks for 2. A local counter would have reached 0 and asked for 1.
        const double atual = m->produto().quantidade();
        runTask(m->changeQuantidadeAsync(p.botao[0] == '-' ? atual - 1 : atual + 1));
        EXPECT_EQ(m->quantidadeTexto(), QString::fromLatin1(p.campo)) << p.botao;
        EXPECT_EQ(m->valorFinalTexto(), QString::fromLatin1(p.valorFinal)) << p.botao;
    }
    EXPECT_TRUE(notifier.sheets.isEmpty());
    // The field and the total are only texts; this checks that the sale itself followed the steps.
    EXPECT_EQ(linhaDe(m->venda(), kLinha).quantidade(), 2.0);
}

// 0.5 is what a minus would ask for from 1.5. It is refused with an error sheet instead of being
// raised to 1, and both the field and the sale keep 1.5.
TEST_F(ModificaProdutoLancadoModelTest, aFractionalQuantityRefusedShowsTheSheetAndPutsTheFieldBack) {
    auto m = model(venda({linhaDe10(1.5)}));
    EXPECT_EQ(m->quantidadeTexto(), QStringLiteral("1,5"));
    runTask(m->changeQuantidadeAsync(0.5));
    // The recorded sheet is its title and its message joined by " | ".
    EXPECT_EQ(notifier.sheets, QStringList{QStringLiteral(
                                   "Erro ao atualizar quantidade | A quantidade do produto lançado tem que ser maior que 0")});
    // An assertion that stops the test, because the next lines index the first element and would
    // read out of bounds on an empty list.
    ASSERT_EQ(notifier.heights.size(), 1u);
    EXPECT_EQ(notifier.heights[0], 160.0);
    EXPECT_EQ(notifier.kinds[0], schema::TiposDeNotificacao::error);
    EXPECT_EQ(m->quantidadeTexto(), QStringLiteral("1,5"));
    EXPECT_EQ(linhaDe(m->venda(), kLinha).quantidade(), 1.5);
}

// One text typed over a quantity of 2, with the field's content at once and the quantity after the
// wait.
struct Digitado {
    const char *texto;
    const char *campo;         // what the field holds once typed
    double quantidadeFinal;    // after the half second
};

// Time line of a case: "9" at 0 ms, the real text at 300, still 2 at 799, applied at 800. Had the
// second key not restarted the wait, the 9 would have been applied at 500 and the check at 799
// would fail.
TEST_F(ModificaProdutoLancadoModelTest, typedQuantitiesApplyHalfASecondAfterTheLastKey) {
    // Empty and "0" leave the quantity at 2, letters are dropped as they are typed ("1a5" becomes
    // "15"), and leading zeros stay in the field until the value is applied.
    const std::vector<Digitado> casos = {
        {"12", "12", 12}, {"", "", 2}, {"0", "0", 2}, {"1a5", "15", 15}, {"007", "007", 7}};
    for (const Digitado &c : casos) {
        SCOPED_TRACE(c.texto);
        auto m = model(venda({linhaDe10(2)}));
        m->editarQuantidade(QStringLiteral("9"));
        passa(milliseconds(300));
        m->editarQuantidade(QString::fromLatin1(c.texto));   // restarts the wait
        EXPECT_EQ(m->quantidadeTexto(), QString::fromLatin1(c.campo));
        passa(milliseconds(499));
        EXPECT_EQ(m->produto().quantidade(), 2.0);
        passa(milliseconds(1));
        EXPECT_EQ(m->produto().quantidade(), c.quantidadeFinal);
        // An applied quantity rewrites the field, so "007" turns into "7", while one that was not
        // applied leaves the typed text alone. A final 2 can serve as the mark of "not applied"
        // because no case types a 2.
        EXPECT_EQ(m->quantidadeTexto(), c.quantidadeFinal == 2 ? QString::fromLatin1(c.campo)
                                                               : formatQuantidade(c.quantidadeFinal));
    }
}

// Tries quantity, value and kind switch in turn on a line launched before this edit. The three are
// refused through the error dialog, not a sheet, and without asking for a password.
TEST_F(ModificaProdutoLancadoModelTest, aPreviouslyLaunchedItemRefusesEveryPriceOrQuantityChange) {
    auto m = model(venda({linhaDe10(2, true)}));
    runTask(m->changeQuantidadeAsync(3));
    EXPECT_EQ(m->quantidadeTexto(), QStringLiteral("2"));
    digitarValor(*m, clock, QStringLiteral("10"));
    EXPECT_EQ(m->valorTexto(), QString());
    const std::optional<bool> troca = runTask(m->onSwitchTipoAlteracaoPreco());
    // An optional equals false only when it holds false, so an empty answer would fail here too.
    EXPECT_EQ(troca, false);
    // Three entries, one for each of the three attempts above.
    EXPECT_EQ(dialogs.errors, QStringList(3, QStringLiteral("Não é possível alterar um produto lançado previamente.")));
    EXPECT_EQ(prompter.modals, 0);
    EXPECT_TRUE(notifier.sheets.isEmpty());
    EXPECT_EQ(linhaDe(m->venda(), kLinha).quantidade(), 2.0);
}

// Removal.

struct RemocaoCaso {
    const char *what;
    const char *responsavel;   // nullptr: the sale has none
    bool lancadoPreviamente;
    std::vector<std::optional<QString>> senhas;
    std::vector<std::optional<QString>> motivos;
    std::vector<std::optional<bool>> confirmacoes;
    // Counts password dialogs, not passwords typed: in the last case a wrong password and the
    // right one are given to the same modal, so it is 1.
    int modals;
    bool removido;              // the dialog closed with the sale after removal
    // Read only when the line was launched before and the removal went through; elsewhere it stays
    // nullptr.
    const char *motivoGravado;  // on a line kept as removed
};

// A line of this edit under "u-caixa" needs a plain confirmation, while "u-super" is asked for a
// reason. With no responsible user, or with "u-caixa" on a previously launched line, a password
// comes first. Where a reason is asked, the plain question is not.
TEST_F(ModificaProdutoLancadoModelTest, removalAsksWhoAndWhyAsTheProfileSays) {
    const std::vector<RemocaoCaso> casos = {
        {"responsável comum, sem motivo exigido", "u-caixa", false, {}, {}, {true}, 0, true, nullptr},
        {"pergunta simples recusada", "u-caixa", false, {}, {}, {false}, 0, false, nullptr},
        {"senha cancelada", "u-caixa", true, {std::nullopt}, {}, {}, 1, false, nullptr},
        {"sem responsável: senha, motivo exigido", nullptr, false, {QStringLiteral("2222")},
         {QStringLiteral("  troca de mesa ")}, {}, 1, true, nullptr},
        {"motivo cancelado", "u-super", false, {}, {std::nullopt}, {}, 0, false, nullptr},
        {"lançado antes: gerente por senha, motivo (flag ausente vale exigido)", "u-caixa", true,
         {QStringLiteral("9999"), QStringLiteral("3333")}, {QStringLiteral("cliente desistiu")}, {}, 1, true,
         "cliente desistiu"},
    };
    for (const RemocaoCaso &c : casos) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so counters and recordings are reset here.
        // prompter.refusals is not: only the last case types a wrong password, so its list still
        // holds one entry. A new case with a wrong password before it would need a reset too.
        prompter.modals = 0;
        prompter.passwords = {c.senhas.begin(), c.senhas.end()};
        dialogs.reasons = {c.motivos.begin(), c.motivos.end()};
        dialogs.confirmAnswers = {c.confirmacoes.begin(), c.confirmacoes.end()};
        dialogs.confirms.clear();
        dialogs.reasonTitles.clear();
        // The second line stays in the sale when the first one goes, so the result still has lines
        // to search.
        auto m = model(venda({linhaDe10(1, c.lancadoPreviamente),
                              linha({.id = "linha-2", .valor = 5, .produtoId = "prod-2"})},
                             c.responsavel));
        bool popped = false;
        // Connected before the removal runs, since the signal may be emitted during that call.
        QObject::connect(m.get(), &ModificaProdutoLancadoModel::popRequested, [&popped] { popped = true; });
        runTask(m->excluirAsync());
        EXPECT_EQ(prompter.modals, c.modals);
        EXPECT_EQ(popped, c.removido);
        // Holds on every path through the table, cancelled prompts included, so the dialog never
        // stays marked as busy.
        EXPECT_FALSE(m->excluindo());
        // Compares questions asked with answers scripted, which also proves that no confirmation
        // appears in the cases decided by a reason or a cancelled password.
        EXPECT_EQ(dialogs.confirms.size(), qsizetype(c.confirmacoes.size()));
        if (!c.confirmacoes.empty()) {
            EXPECT_EQ(dialogs.confirms[0], QStringLiteral("Tem certeza que deseja excluir este produto?"));
        }
        if (!c.motivos.empty()) {
            EXPECT_EQ(dialogs.reasonTitles, QStringList{QStringLiteral(
                                                "Informe o motivo para excluir este produto | O motivo será salvo no "
                                                "histórico do produto cancelado.")});
        }
        // Without a removal there is no result, and the checks below dereference it, so the case
        // ends here.
        if (!c.removido) {
            EXPECT_FALSE(m->resultado().has_value());
            continue;
        }
        ASSERT_TRUE(m->resultado().has_value());
        const auto &linhas = m->resultado()->produtosLancados();
        const bool mantida = std::any_of(linhas.begin(), linhas.end(), [](const auto &p) { return p.id() == kLinha; });
        // A line launched in this edit disappears from the sale, whereas one launched before is
        // kept and marked as removed, with its reason and author.
        EXPECT_EQ(mantida, c.lancadoPreviamente);
        if (c.lancadoPreviamente) {
            const ProdutoLancadoEntityStruct removida = linhaDe(*m->resultado(), kLinha);
            EXPECT_TRUE(removida.removido());
            EXPECT_EQ(removida.motivoRemocao(), QString::fromUtf8(c.motivoGravado));
            // The author is the user whose password was accepted (3333), not the sale's
            // responsible "u-caixa".
            EXPECT_EQ(removida.removidoPor().id(), QStringLiteral("u-gerente"));
            // The refusal comes from 9999, typed before the right password.
            EXPECT_EQ(prompter.refusals, QStringList{QStringLiteral("Senha incorreta")});
        }
    }
}

// With no responsible user both attempts need a password. The first is accepted and then stopped
// at the reason; the second gets the queued nullopt. Had the first approval been kept, the modal
// count would be 1 instead of 2.
TEST_F(ModificaProdutoLancadoModelTest, everyRemovalAsksAgainAndTheRemovalUserIsNotRemembered) {
    prompter.passwords = {QStringLiteral("2222"), std::nullopt};
    dialogs.reasons = {std::nullopt};
    auto m = model(venda({linhaDe10(1)}, nullptr));
    runTask(m->excluirAsync());   // supervisor typed, reason cancelled
    runTask(m->excluirAsync());   // asked again, cancelled
    EXPECT_EQ(prompter.modals, 2);
    EXPECT_FALSE(m->authorizer().remembered().has_value());
}

TEST_F(ModificaProdutoLancadoModelTest, aRemovalThatFailsShowsItsSheetAndKeepsTheDialog) {
    // A source with no database behind it makes the removal fail after the dialog has accepted the
    // request.
    FixedDatabaseSource fechado(nullptr);
    ModificaProdutoLancadoServices s = services();
    // The services are passed by position with the failing database last. The others remain the
    // fixture's, so the sheet raised by this model lands in the notifier checked below.
    ModificaProdutoLancadoModel m(ModificaProdutoLancadoServices{s.clock, s.scheduler, s.dialogs, s.notifier,
                                                                 s.prompter, s.usuarios, fechado},
                                  venda({linhaDe10(1)}), linhaDe(venda({linhaDe10(1)}), kLinha));
    bool popped = false;
    QObject::connect(&m, &ModificaProdutoLancadoModel::popRequested, [&popped] { popped = true; });
    runTask(m.excluirAsync());
    // After a failure the dialog stays open and is no longer marked as busy, so the user can try
    // again or leave.
    EXPECT_FALSE(popped);
    EXPECT_FALSE(m.excluindo());
    EXPECT_EQ(notifier.sheets, QStringList{QStringLiteral(
                                   "Erro ao excluir produto | DbServices não foi inicializado. Chame initialize() primeiro.")});
}

// Discount and increase.

TEST_F(ModificaProdutoLancadoModelTest, aPermittedResponsibleUserSetsTheDiscountWithoutAPassword) {
    // "u-super" may give discounts without help, which is why the modal count stays at 0.
    auto m = model(venda({linhaDe10(1)}, "u-super"));
    EXPECT_EQ(m->tipoAlteracaoTexto(), QStringLiteral("Desconto"));
    EXPECT_EQ(m->tipoValorTexto(), QStringLiteral("Porcent."));
    m->editarValor(QStringLiteral("10"));
    passa(milliseconds(499));
    // During the wait the total still shows the old price; at 500 ms the 10 % is taken off and
    // 10,00 becomes 9,00.
    EXPECT_EQ(m->valorFinalTexto(), QStringLiteral("R$ 10,00"));
    passa(milliseconds(1));
    EXPECT_EQ(m->valorFinalTexto(), QStringLiteral("R$ 9,00"));
    EXPECT_EQ(m->valorTexto(), QStringLiteral("10"));
    EXPECT_EQ(prompter.modals, 0);
    // The displayed value of a percentage is in percent, while the strategy is built from a
    // fraction: PercentageDiscount(0.05) reads as 5.0 in the tests below.
    EXPECT_EQ(linhaDe(m->venda(), kLinha).desconto().displayValue(), 10.0);
}

// One dialog session with two approvers: 4444 is "u-desc", accepted for discounts, and 3333 is
// "u-gerente", accepted for the increase. The modal count goes 1, 1, 1, 2 as the operations follow
// each other.
TEST_F(ModificaProdutoLancadoModelTest, theSupervisorIsRememberedForDiscountsAndAnIncreaseAsksAgain) {
    auto m = model(venda({linhaDe10(1)}, "u-caixa"));
    prompter.passwords = {QStringLiteral("4444")};
    digitarValor(*m, clock, QStringLiteral("10"));
    EXPECT_EQ(prompter.modals, 1);
    EXPECT_EQ(m->valorFinalTexto(), QStringLiteral("R$ 9,00"));
    ASSERT_TRUE(m->authorizer().remembered().has_value());
    EXPECT_EQ(m->authorizer().remembered()->id, QStringLiteral("u-desc"));

    // The new percentage replaces the old one and is taken from the original 10, giving 8,00.
    // Stacked on 9,00 it would give 7,20.
    digitarValor(*m, clock, QStringLiteral("20"));   // the same supervisor, no password
    EXPECT_EQ(prompter.modals, 1);
    EXPECT_EQ(m->valorFinalTexto(), QStringLiteral("R$ 8,00"));

    // To the increase: removing the discount is still the remembered user's; the increase is not.
    EXPECT_EQ(runTask(m->onSwitchTipoAlteracaoPreco()), true);
    // Still 1: removing the discount was covered by the remembered approval, and the field is
    // emptied with it.
    EXPECT_EQ(prompter.modals, 1);
    EXPECT_EQ(m->valorTexto(), QString());
    runTask(m->switchAcrescimoDesconto().tapAsync());
    EXPECT_EQ(prompter.modals, 1);   // the tap asked the same question: nothing left to remove
    // The label follows the switch only after this delay, so reading it earlier would still give
    // the old kind.
    passa(TwoStateSwitchModel::stateDelay);
    EXPECT_EQ(m->tipoAlteracaoTexto(), QStringLiteral("Acréscimo"));
    // The remembered "u-desc" does not cover an increase, so a second password is needed. 5 % on
    // 10 gives 10,50.
    prompter.passwords = {QStringLiteral("3333")};
    digitarValor(*m, clock, QStringLiteral("5"));
    EXPECT_EQ(prompter.modals, 2);
    EXPECT_EQ(m->valorFinalTexto(), QStringLiteral("R$ 10,50"));
    // The newer approver takes the place of the former one.
    EXPECT_EQ(m->authorizer().remembered()->id, QStringLiteral("u-gerente"));
    EXPECT_TRUE(notifier.sheets.isEmpty());
}

// One refused text and the sheet it must raise, typed as a percentage or as a fixed amount.
struct ValorRecusado {
    const char *what;
    const char *tipo;   // "porcentagem" or "fixo"
    const char *texto;
    const char *folha;
};

// On a line of 10, a discount of 100 % and a fixed one of 10 both reach the full price and are
// refused. "12,5" fails as a number because the value field takes a point, even though quantities
// are displayed with a comma.
TEST_F(ModificaProdutoLancadoModelTest, refusedValuesShowWhyAndTheFieldShowsTheFormerDiscount) {
    const std::vector<ValorRecusado> casos = {
        {"vírgula", "porcentagem", "12,5", "Erro ao aplicar desconto | Valor inválido: informe um número com ponto nos decimais"},
        {"100 %", "porcentagem", "100", "Erro ao aplicar desconto | O desconto não pode ser maior que o valor do produto"},
        {"fixo igual ao valor", "fixo", "10", "Erro ao aplicar desconto | O desconto não pode ser maior ou igual ao valor do produto"},
    };
    for (const ValorRecusado &c : casos) {
        SCOPED_TRACE(c.what);
        notifier.sheets.clear();
        const bool fixo = QLatin1String(c.tipo) == QLatin1String("fixo");
        std::shared_ptr<const Discount> anterior;
        // The line starts with a discount of the kind under test, so the dialog opens with that
        // kind selected and the typed text is read as such.
        if (fixo) anterior = std::make_shared<const FixedDiscount>(3.0);
        else anterior = std::make_shared<const PercentageDiscount>(0.05);
        auto m = model(vendaAjustada(anterior, nullptr, "u-super"));
        // Values are shown with one decimal even when whole, and 0.05 appears as percent.
        const QString antes = fixo ? QStringLiteral("3.0") : QStringLiteral("5.0");
        EXPECT_EQ(m->valorTexto(), antes);
        EXPECT_EQ(m->tipoValorTexto(), fixo ? QStringLiteral("Fixo") : QStringLiteral("Porcent."));
        digitarValor(*m, clock, QString::fromLatin1(c.texto));
        // The typed texts are plain ASCII, but the sheets carry accents and must be decoded as
        // UTF-8 or the comparison would fail.
        EXPECT_EQ(notifier.sheets, QStringList{QString::fromUtf8(c.folha)});
        // The field returns to the discount still in force and does not keep the refused text.
        EXPECT_EQ(m->valorTexto(), antes);
        EXPECT_EQ(linhaDe(m->venda(), kLinha).desconto().displayValue(), fixo ? 3.0 : 5.0);
    }
}

// Opened on 10 with a 5 % increase. The tap empties the field and moves the knob at once, while
// the label changes only after the delay, and the total falls back from 10,50 to 10,00.
TEST_F(ModificaProdutoLancadoModelTest, anIncreaseOpensAsSuchAndTheKindSwitchRemovesIt) {
    auto m = model(vendaAjustada(nullptr, std::make_shared<const PercentageIncrease>(0.05), "u-caixa"));
    EXPECT_EQ(m->tipoAlteracaoTexto(), QStringLiteral("Acréscimo"));
    EXPECT_EQ(m->valorTexto(), QStringLiteral("5.0"));
    EXPECT_EQ(m->tipoValorTexto(), QStringLiteral("Porcent."));
    // "u-caixa" can't remove the increase alone, so the tap asks for a password.
    prompter.passwords = {QStringLiteral("3333")};
    runTask(m->switchAcrescimoDesconto().tapAsync());
    EXPECT_EQ(prompter.modals, 1);
    EXPECT_EQ(m->valorTexto(), QString());
    EXPECT_TRUE(m->switchAcrescimoDesconto().knobAtEnd() == false);   // already sliding back
    EXPECT_EQ(m->tipoAlteracaoTexto(), QStringLiteral("Acréscimo"));
    passa(TwoStateSwitchModel::stateDelay);
    EXPECT_EQ(m->tipoAlteracaoTexto(), QStringLiteral("Desconto"));
    EXPECT_EQ(m->valorFinalTexto(), QStringLiteral("R$ 10,00"));
}

// Changing between fixed and percentage drops the discount instead of converting it: the 3.0 is
// cleared and the total returns to 10,00. "u-super" needs no password for it.
TEST_F(ModificaProdutoLancadoModelTest, aFixedDiscountOpensAsSuchAndTheTypeSwitchRemovesIt) {
    auto m = model(vendaAjustada(std::make_shared<const FixedDiscount>(3.0), nullptr, "u-super"));
    EXPECT_EQ(m->tipoAlteracaoTexto(), QStringLiteral("Desconto"));
    EXPECT_EQ(m->valorTexto(), QStringLiteral("3.0"));
    EXPECT_EQ(m->tipoValorTexto(), QStringLiteral("Fixo"));
    runTask(m->switchTipoDescontoAcrescimo().tapAsync());
    passa(TwoStateSwitchModel::stateDelay);
    EXPECT_EQ(m->tipoValorTexto(), QStringLiteral("Porcent."));
    EXPECT_EQ(m->valorTexto(), QString());
    EXPECT_EQ(m->valorFinalTexto(), QStringLiteral("R$ 10,00"));
    EXPECT_EQ(prompter.modals, 0);
}

// Two ways for a kind switch to fail, by a cancelled password and by a database error. In both the
// field and the discount stay as they were.
TEST_F(ModificaProdutoLancadoModelTest, aCancelledPasswordOrAFailedRemovalLeavesFieldAndSwitch) {
    auto m = model(vendaAjustada(std::make_shared<const PercentageDiscount>(0.05), nullptr, "u-caixa"));
    prompter.passwords = {std::nullopt};
    runTask(m->switchAcrescimoDesconto().tapAsync());
    // Waits the delay out so that a switch still on its way would show up in the label.
    passa(TwoStateSwitchModel::stateDelay);
    EXPECT_EQ(m->tipoAlteracaoTexto(), QStringLiteral("Desconto"));
    EXPECT_EQ(m->valorTexto(), QStringLiteral("5.0"));

    // The removal refused: no, and nothing moves.
    FixedDatabaseSource fechado(nullptr);
    ModificaProdutoLancadoServices s = services();
    // "u-super" is used so that no password is needed and the refusal can come only from the
    // database. The line is taken from the same struct, so sale and line agree.
    const VendaEntityStruct v = vendaAjustada(std::make_shared<const PercentageDiscount>(0.05), nullptr, "u-super");
    ModificaProdutoLancadoModel semBanco(
        ModificaProdutoLancadoServices{s.clock, s.scheduler, s.dialogs, s.notifier, s.prompter, s.usuarios, fechado}, v,
        linhaDe(v, kLinha));
    semBanco.start();
    EXPECT_EQ(runTask(semBanco.onSwitchTipoAlteracaoPreco()), false);
    EXPECT_EQ(semBanco.valorTexto(), QStringLiteral("5.0"));
    // A single entry, which also shows that the cancelled password in the first half raised no
    // sheet.
    EXPECT_EQ(notifier.sheets, QStringList{QStringLiteral(
                                   "Erro ao remover desconto | DbServices não foi inicializado. Chame initialize() primeiro.")});
    // Emptying the field asks for the same removal by another path. It fails again, and after the
    // wait the field is refilled with the discount still in the sale.
    semBanco.editarValor(QString());
    passa(ModificaProdutoLancadoModel::fieldDebounce);
    EXPECT_EQ(semBanco.valorTexto(), QStringLiteral("5.0"));
    EXPECT_EQ(linhaDe(semBanco.venda(), kLinha).desconto().displayValue(), 5.0);
}

// An empty field removes the discount. A typed zero is accepted without a sheet and stays visible,
// but a model opened on the resulting sale shows an empty field.
TEST_F(ModificaProdutoLancadoModelTest, clearingTheFieldRemovesTheDiscountAndZeroSetsNone) {
    auto m = model(vendaAjustada(std::make_shared<const PercentageDiscount>(0.05), nullptr, "u-super"));
    digitarValor(*m, clock, QString());
    EXPECT_EQ(m->valorTexto(), QString());
    EXPECT_EQ(m->valorFinalTexto(), QStringLiteral("R$ 10,00"));
    digitarValor(*m, clock, QStringLiteral("0"));
    EXPECT_EQ(m->valorTexto(), QStringLiteral("0"));
    EXPECT_TRUE(notifier.sheets.isEmpty());
    // Reopened, a zero discount reads as none.
    auto reaberto = model(m->venda());
    EXPECT_EQ(reaberto->valorTexto(), QString());
}

// Closing.

TEST_F(ModificaProdutoLancadoModelTest, confirmAndTheCrossApplyWhatStillWaitsAndCloseWithIt) {
    // Both ways out must behave alike: the cross also applies the waiting edits and does not
    // discard them.
    for (const bool cruz : {false, true}) {
        SCOPED_TRACE(cruz ? "cruz" : "Confirmar");
        auto m = model(venda({linhaDe10(2)}, "u-super"));
        m->editarQuantidade(QStringLiteral("3"));
        m->editarValor(QStringLiteral("10"));
        // Well short of the half second, so quantity and discount are both still waiting when the
        // dialog is closed.
        passa(milliseconds(100));
        // A counter instead of a flag, so that closing twice would be noticed.
        int pops = 0;
        QObject::connect(m.get(), &ModificaProdutoLancadoModel::popRequested, [&pops] { ++pops; });
        if (cruz) m->fechar();
        else m->confirmar();
        drainEvents();
        EXPECT_EQ(pops, 1);
        ASSERT_TRUE(m->resultado().has_value());
        const ProdutoLancadoEntityStruct linhaFinal = linhaDe(*m->resultado(), kLinha);
        EXPECT_EQ(linhaFinal.quantidade(), 3.0);
        EXPECT_EQ(linhaFinal.desconto().displayValue(), 10.0);
        // Applying the edits on the way out must also cancel their timers; one left behind would
        // fire after the dialog has closed.
        EXPECT_EQ(clock.pendingTimers(), 0u);
    }
}

// Confirming applies the waiting text first. "12,5" is refused, so the first confirmation shows
// the sheet and stays open, and the second finds nothing waiting and closes.
TEST_F(ModificaProdutoLancadoModelTest, aWaitingChangeThatIsRefusedOnConfirmKeepsTheDialogOpen) {
    auto m = model(venda({linhaDe10(2)}, "u-super"));
    m->editarValor(QStringLiteral("12,5"));
    int pops = 0;
    QObject::connect(m.get(), &ModificaProdutoLancadoModel::popRequested, [&pops] { ++pops; });
    runTask(m->confirmarAsync());
    EXPECT_EQ(pops, 0);
    EXPECT_EQ(notifier.sheets.size(), 1);
    // Must be down again, or the second confirmation could not go through.
    EXPECT_FALSE(m->confirmando());
    // The line had no discount, so the refused text gives way to an empty field.
    EXPECT_EQ(m->valorTexto(), QString());
    runTask(m->confirmarAsync());   // nothing waits now
    EXPECT_EQ(pops, 1);
}

// Quantities use a comma and no decimals when whole, and a missing one reads as 1. Adjustment
// values use a point, the form the field accepts when typed. Money rounds to cents, and a tiny
// negative such as -0.001 must not show a minus sign before the zero.
TEST(ModificaProdutoLancadoTexts, quantitiesValuesAndMoney) {
    EXPECT_EQ(formatQuantidade(std::nullopt), QStringLiteral("1"));
    EXPECT_EQ(formatQuantidade(3), QStringLiteral("3"));
    EXPECT_EQ(formatQuantidade(1.5), QStringLiteral("1,5"));
    EXPECT_EQ(formatQuantidade(0.25), QStringLiteral("0,25"));
    EXPECT_EQ(formatValorAlteracao(10), QStringLiteral("10.0"));
    EXPECT_EQ(formatValorAlteracao(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(formatValorFinalProduto(1234.5), QStringLiteral("R$ 1.234,50"));
    EXPECT_EQ(formatValorFinalProduto(0), QStringLiteral("R$ 0,00"));
    EXPECT_EQ(formatValorFinalProduto(-0.001), QStringLiteral("R$ 0,00"));
}

// One window size with the keyboard's height, and the card expected in it.
struct CardCaso {
    double w, h, teclado;
    double largura;
    double altura;   // -1: the content's
    double maxAltura;
    bool lado;
};

// In the landscape rows the width is the window's less 40, capped at 520: 500 gives 460. The
// portrait rows take off 32: 390 gives 358. The height limit is what the keyboard leaves, less 24:
// 640 - 300 - 24 = 316. With 800x600 and a keyboard of 400 that would be 176, so the floor of 252
// applies.
TEST(ModificaProdutoLancadoTexts, theCardFollowsTheWindow) {
    const std::vector<CardCaso> casos = {
        {1366, 768, 0, 520, 280, 280, true},   // wide desktop
        {500, 300, 0, 460, 276, 276, true},    // small landscape, still side by side
        {480, 300, 0, 440, 276, 276, false},   // too narrow to stand side by side
        {800, 600, 400, 520, 252, 252, true},  // keyboard up: never below 252
        {390, 844, 0, 358, -1, 820, false},    // portrait phone
        {320, 640, 300, 288, -1, 316, false},
    };
    for (const CardCaso &c : casos) {
        const ModificaProdutoLancadoCard card = modificaProdutoLancadoCard(c.w, c.h, 0, c.teclado);
        EXPECT_EQ(card.width, c.largura) << c.w << "x" << c.h;
        // An empty height means the card is as tall as its content, which the table writes as -1.
        EXPECT_EQ(card.height.value_or(-1), c.altura) << c.w << "x" << c.h;
        EXPECT_EQ(card.maxHeight, c.maxAltura) << c.w << "x" << c.h;
        EXPECT_EQ(card.wideBody, c.lado) << c.w << "x" << c.h;
    }
}

} // namespace
} // namespace pdv::test
