// The keypad entry of the sale's increase and discount, and the dialog's confirmation over real users.
#include "components/desconto_acrescimo_venda/desconto_acrescimo_venda_model.h"
#include "core/venda/adapters/discount_strategy.h"
#include "core/venda/adapters/increase_strategy.h"
#include "unit/components/venda_ajuste_fixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace pdv::test {
namespace {

using Campo = DescontoAcrescimoVendaModel::CampoFoco;
using Tipo = schema::DiscountIncreaseType;

/// Presses the keys of the text in turn: a digit, "," for the comma and "<" for backspace.
void teclar(DescontoAcrescimoVendaModel &m, const QString &teclas) {
    // A comma and "<" are picked out and sent to their own handlers, and any other character goes
    // to onNumeroPressionado as a one-character string. Nothing filters letters here, so a typo in
    // a test's key string would reach the model as if it were a digit.
    for (const QChar c : teclas) {
        if (c == QLatin1Char(',')) m.onVirgulaPressionado();
        else if (c == QLatin1Char('<')) m.onDeletePressionado();
        else m.onNumeroPressionado(QString(c));
    }
}

// One row of the key table: the text already typed, the single key pressed after it, and the text
// expected then. percentual defaults to true, so a row names it only when the field must hold a
// fixed amount.
struct Tecla {
    const char *antes;   // typed from "0,00"
    char tecla;
    const char *depois;
    bool percentual = true;
};

// Each row runs on both fields, as increase and discount must obey the same key rules. The kind
// decides the cap: "15" and then 0 makes 150, which a percentage field turns into "100,00" and a
// fixed amount keeps as "150".
TEST(DescontoAcrescimoVendaEntrada, keysOnTheFocusedFieldFollowTheTable) {
    // The rows cover the limits of the text: a third decimal is dropped (5,25 and 9 stays 5,25), a
    // second comma is ignored, a lone 0 is replaced by the next digit, and deleting the last digit
    // brings back "0,00" instead of an empty field. A comma on the untouched field gives "0,".
    const std::vector<Tecla> casos = {
        {"", '5', "5"},           {"5", ',', "5,"},        {"5,", '2', "5,2"},     {"5,2", '5', "5,25"},
        {"5,25", '9', "5,25"},    {"0", '7', "7"},         {"0", ',', "0,"},       {"0,", '3', "0,3"},
        {"12,5", ',', "12,5"},    {"15", '0', "100,00"},   {"15", '0', "150", false},
        {"5", '<', "0,00"},       {"12,", '<', "12"},      {"", '<', "0,00"},      {"", ',', "0,"},
        {"9,9", '9', "9,99"},     {"100", '<', "10"},      {"150", '0', "1500", false},
    };
    for (const Tecla &c : casos) {
        const QString antes = QString::fromLatin1(c.antes);
        SCOPED_TRACE((antes + QStringLiteral(" + ") + QChar::fromLatin1(c.tecla)).toStdString());
        for (const Campo campo : {Campo::acrescimo, Campo::desconto}) {
            // A new model for each row and field keeps the text, kind and focus of one case from
            // leaking into the next, and gives the other field a known "0,00" for the last check.
            DescontoAcrescimoVendaModel m{VendaEntityStruct()};
            // The field must be selected before any key is sent, since keys pressed with no field
            // focused are dropped. The kind comes before the typing too, because setting it puts
            // the text back to "0,00".
            m.selectCampo(campo);
            m.setTipo(campo, c.percentual);
            teclar(m, antes);
            // The starting text is checked as well as the result, so a row whose first part cannot
            // be typed fails here and not at the key under test. An empty start stands for the
            // untouched field, which shows "0,00".
            EXPECT_EQ(m.texto(campo), antes.isEmpty() ? QStringLiteral("0,00") : antes);
            teclar(m, QString(QChar::fromLatin1(c.tecla)));
            EXPECT_EQ(m.texto(campo), QString::fromLatin1(c.depois));
            const Campo outro = campo == Campo::acrescimo ? Campo::desconto : Campo::acrescimo;
            // The field without the focus must still be untouched, which would catch a key handler
            // that writes to both texts or to a fixed one.
            EXPECT_EQ(m.texto(outro), QStringLiteral("0,00"));
        }
    }
}

// The keys include digits, a comma and a backspace, so all three handlers are tried without a
// focus. The spy also requires that camposChanged is not emitted, as unchanged texts alone would
// not show a needless signal.
TEST(DescontoAcrescimoVendaEntrada, withNoFieldFocusedKeysChangeNothing) {
    DescontoAcrescimoVendaModel m{VendaEntityStruct()};
    QSignalSpy mudou(&m, &DescontoAcrescimoVendaModel::camposChanged);
    EXPECT_EQ(m.campoFoco(), Campo::nenhum);
    teclar(m, QStringLiteral("12,5<"));
    EXPECT_EQ(m.acrescimoTexto(), QStringLiteral("0,00"));
    EXPECT_EQ(m.descontoTexto(), QStringLiteral("0,00"));
    EXPECT_EQ(mudou.count(), 0);
}

TEST(DescontoAcrescimoVendaEntrada, fieldsOpenWithTheSalesAdjustmentsAndTakeDigitsOnlyAfterClearing) {
    VendaEntityStruct venda;
    // A percentage is held twice: 10 as the figure shown and 0.1 as the fraction. The field must
    // open with "10,00", so showing the fraction as it stands would fail. The fixed discount below
    // has 12.5 in both places.
    venda.setAcrescimoVenda(IncreaseStruct({.displayValue = 10, .value = 0.1, .tipoAcrescimo = QStringLiteral("porcentagem")}));
    venda.setDescontoVenda(DiscountStruct({.displayValue = 12.5, .value = 12.5, .tipoDesconto = QStringLiteral("fixo")}));
    DescontoAcrescimoVendaModel m{venda};
    EXPECT_EQ(m.acrescimoTexto(), QStringLiteral("10,00"));
    EXPECT_EQ(m.tipoAcrescimo(), Tipo::porcentagem);
    EXPECT_EQ(m.descontoTexto(), QStringLiteral("12,50"));
    EXPECT_EQ(m.tipoDesconto(), Tipo::fixo);
    EXPECT_TRUE(m.acrescimoTemValor());

    m.selectCampo(Campo::acrescimo);
    // The opening text already has a comma and two decimals, so neither the digit nor the comma
    // can be added. An adjustment that came with the sale is therefore not overwritten by the
    // first key, as the untouched "0,00" is.
    teclar(m, QStringLiteral("1,"));
    EXPECT_EQ(m.acrescimoTexto(), QStringLiteral("10,00"));
    // Three backspaces go from "10,00" through "10,0" and "10," to "10", and the 0 then gives
    // "100". The next 0 would make 1000, which is past the cap and becomes "100,00".
    teclar(m, QStringLiteral("<<<0"));
    EXPECT_EQ(m.acrescimoTexto(), QStringLiteral("100"));   // capped only past 100
    teclar(m, QStringLiteral("0"));
    EXPECT_EQ(m.acrescimoTexto(), QStringLiteral("100,00"));

    // zeroField also moves the focus to the field it clears, so the 7 typed below lands in the
    // discount without a selectCampo, although the increase was the focused field until now.
    m.zeroField(Campo::desconto);
    EXPECT_EQ(m.campoFoco(), Campo::desconto);
    EXPECT_FALSE(m.descontoTemValor());
    teclar(m, QStringLiteral("7"));
    EXPECT_EQ(m.descontoTexto(), QStringLiteral("7"));

    // A sale whose adjustment is 0 opens like one without it.
    VendaEntityStruct zerada;
    // The stored kind is "fixo", yet the field opens as a percentage: with a value of 0 the kind
    // is not taken over and the default stays.
    zerada.setDescontoVenda(DiscountStruct({.displayValue = 0, .value = 0, .tipoDesconto = QStringLiteral("fixo")}));
    DescontoAcrescimoVendaModel vazia{zerada};
    EXPECT_EQ(vazia.descontoTexto(), QStringLiteral("0,00"));
    EXPECT_EQ(vazia.tipoDesconto(), Tipo::porcentagem);
}

// The function is static and takes text and kind, so the rules are checked without a model or a
// focus. It completes the decimals, caps a percentage at 100 and leaves a fixed 150 alone. Text
// that is empty or not a number, such as "abc", becomes "0,00".
TEST(DescontoAcrescimoVendaEntrada, blurTidiesTheText) {
    const struct {
        const char *texto;
        Tipo tipo;
        const char *normalizado;
    } casos[] = {
        {"7,", Tipo::porcentagem, "7,00"},    {"12,5", Tipo::porcentagem, "12,50"}, {"0", Tipo::porcentagem, "0,00"},
        {"0,", Tipo::fixo, "0,00"},           {"0,00", Tipo::fixo, "0,00"},         {"", Tipo::fixo, "0,00"},
        {"150", Tipo::porcentagem, "100,00"}, {"150", Tipo::fixo, "150,00"},        {"5", Tipo::fixo, "5,00"},
        {"0,3", Tipo::fixo, "0,30"},          {"abc", Tipo::fixo, "0,00"},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(DescontoAcrescimoVendaModel::normalizeValueAfterFieldBlur(QString::fromLatin1(c.texto), c.tipo),
                  QString::fromLatin1(c.normalizado))
            << c.texto;
    }
}

TEST(DescontoAcrescimoVendaEntrada, leavingAFieldTidiesItButClearingAnotherDoesNot) {
    DescontoAcrescimoVendaModel m{VendaEntityStruct()};
    QSignalSpy foco(&m, &DescontoAcrescimoVendaModel::keypadFocusRequested);
    m.selectCampo(Campo::acrescimo);
    teclar(m, QStringLiteral("7,"));
    // Selecting another field is what tidies the one being left: "7," becomes "7,00". The new
    // field keeps its own text.
    m.selectCampo(Campo::desconto);
    EXPECT_EQ(m.acrescimoTexto(), QStringLiteral("7,00"));
    m.selectCampo(Campo::desconto);   // the same field: the keypad is asked again, nothing tidied
    teclar(m, QStringLiteral("3,"));
    // The focus moves from the discount to the increase here too, but by clearing, and the
    // discount keeps its unfinished "3,".
    m.zeroField(Campo::acrescimo);
    EXPECT_EQ(m.descontoTexto(), QStringLiteral("3,"));
    EXPECT_EQ(m.acrescimoTexto(), QStringLiteral("0,00"));
    EXPECT_EQ(m.campoFoco(), Campo::acrescimo);
    // The four requests are the three selectCampo calls, the repeated one included, and the
    // zeroField call.
    EXPECT_EQ(foco.count(), 4);

    // No field is selected first, because zeroField left the focus on the increase. The 50 gives
    // the change of kind below something to discard.
    teclar(m, QStringLiteral("50"));
    // A change of kind empties the text, so 50 typed as a percentage does not turn into an amount
    // of 50. The focus stays, and the next digits go to the same field.
    m.setTipo(Campo::acrescimo, false);
    EXPECT_EQ(m.acrescimoTexto(), QStringLiteral("0,00"));
    EXPECT_EQ(m.tipoAcrescimo(), Tipo::fixo);
    EXPECT_EQ(m.campoFoco(), Campo::acrescimo);
    teclar(m, QStringLiteral("250"));
    EXPECT_EQ(m.acrescimoTexto(), QStringLiteral("250"));   // an amount has no cap while typed
}

// The dialog.

class DescontoAcrescimoVendaDialogTest : public VendaAjusteFixture {
protected:
    // Builds a dialog over the fixture's services and points fechou at its closeRequested signal.
    // A second call replaces the spy, so fechou counts for the latest dialog and must not be read
    // before the first call.
    std::unique_ptr<DescontoAcrescimoVendaDialogModel> dialogo(const VendaEntityStruct &v) {
        auto m = std::make_unique<DescontoAcrescimoVendaDialogModel>(services(), v);
        fechou = std::make_unique<QSignalSpy>(m.get(), &DescontoAcrescimoVendaDialogModel::closeRequested);
        return m;
    }
    /// Types the text into the field, of that kind.
    static void preencher(DescontoAcrescimoVendaDialogModel &m, Campo campo, bool percentual, const char *teclas) {
        // The order matters: selecting gives the keys a target, and setting the kind restarts the
        // text from "0,00" even when the kind is the same. That is why a helper call on a field
        // already filled with "15" can type "1234,5" without first clearing it.
        m.entrada()->selectCampo(campo);
        m.entrada()->setTipo(campo, percentual);
        teclar(*m.entrada(), QString::fromLatin1(teclas));
    }
    // Gives a sale of one product at 200 with its adjustments put on by the domain itself, so the
    // dialog opens on figures the sale would really hold. A null pointer leaves that adjustment
    // out.
    VendaEntityStruct comAjustes(std::shared_ptr<const Increase> acrescimo, std::shared_ptr<const Discount> desconto,
                                 const char *responsavel = "u-caixa") {
        VendaPtr v = VendaDomainMapper::fromStruct(venda({200}, responsavel), clock);
        // The setters return a new sale, so the result must be assigned back or the adjustment is
        // lost. The increase goes on before the discount, whose percentage is taken of the
        // increased total.
        if (acrescimo) v = v->setVendaIncrease(clock, acrescimo);
        if (desconto) v = v->setVendaDiscount(clock, desconto);
        return VendaDomainPresenter::toStruct(*v);
    }
    std::unique_ptr<QSignalSpy> fechou;
};

TEST_F(DescontoAcrescimoVendaDialogTest, bothFieldsAtZeroCloseWithNothingAndAskNoOne) {
    auto m = dialogo(venda({200}));
    runTask(m->confirmarAsync());
    EXPECT_EQ(fechou->count(), 1);
    // Closing with an empty resultado is how the dialog reports that there is nothing to change. A
    // caller must not read the close signal alone as a new sale.
    EXPECT_FALSE(m->resultado().has_value());
    EXPECT_EQ(prompter.modals, 0);
    EXPECT_TRUE(notifier.sheets.isEmpty());
}

TEST_F(DescontoAcrescimoVendaDialogTest, aFixedAmountMayReachTheProductsSumButNotPassIt) {
    const struct {
        const char *teclas;
        Campo campo;
        const char *recusa;   // nullptr: applied
        double aplicado = 0;
    } casos[] = {
        {"200", Campo::acrescimo, nullptr, 200},
        {"200,01", Campo::acrescimo, "O acréscimo não pode ser maior que o valor da venda."},
        {"199,99", Campo::desconto, nullptr, 199.99},
        // The dialog lets it through; the sale itself refuses a discount that takes all of it.
        {"200", Campo::desconto, "O desconto não pode ser maior ou igual ao valor do produto"},
        {"200,01", Campo::desconto, "O desconto não pode ser maior que o valor da venda."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.teclas);
        // The notifier belongs to the fixture and is shared by the rows, so the sheets of the row
        // before must go. The kinds are not cleared, which is why the check below reads the last
        // one.
        notifier.sheets.clear();
        // Two products, 150 and 50, make the limit of 200 a sum that neither price reaches alone.
        // The responsible user is the supervisor, so no password prompt comes between the typing
        // and the limit check.
        auto m = dialogo(venda({150, 50}, "u-super"));
        preencher(*m, c.campo, false, c.teclas);
        runTask(m->confirmarAsync());
        if (c.recusa) {
            EXPECT_EQ(notifier.sheets, QStringList{QStringLiteral("Erro ao realizar operação | ") + QString::fromUtf8(c.recusa)});
            EXPECT_EQ(notifier.kinds.back(), schema::TiposDeNotificacao::error);
            // A refusal leaves the dialog open and without a result, whether it came from the
            // dialog's own limit or from the sale.
            EXPECT_EQ(fechou->count(), 0);
            EXPECT_FALSE(m->resultado().has_value());
            continue;
        }
        EXPECT_TRUE(notifier.sheets.isEmpty());
        // The assertion stops the test here on an empty result, because the lines below read
        // through the optional.
        ASSERT_TRUE(m->resultado().has_value());
        if (c.campo == Campo::acrescimo) {
            ASSERT_TRUE(m->resultado()->acrescimoVenda().has_value());
            EXPECT_EQ(m->resultado()->acrescimoVenda()->tipoAcrescimo(), QStringLiteral("fixo"));
            EXPECT_DOUBLE_EQ(m->resultado()->acrescimoVenda()->value(), c.aplicado);
        } else {
            ASSERT_TRUE(m->resultado()->descontoVenda().has_value());
            EXPECT_DOUBLE_EQ(m->resultado()->descontoVenda()->value(), c.aplicado);
        }
    }
    EXPECT_EQ(prompter.modals, 0);   // the responsible supervisor holds both rights
}

TEST_F(DescontoAcrescimoVendaDialogTest, theSummaryShowsTheCentavosTheSaleWillTake) {
    // 5 % of 83,90 is 4,195: the sale takes 4,20 off, and so says the summary. With 10 % more (8,39) the
    // discount is taken of the increased 92,29: 4,6145, so 4,61.
    auto m83 = dialogo(venda({79.9, 4}));
    preencher(*m83, Campo::desconto, true, "5");
    EXPECT_EQ(m83->resumoDescontos(), QStringLiteral("R$ 4,20"));
    // Only the increase is typed now, yet the discount's summary must change as well, since its 5
    // % is taken of a new total.
    preencher(*m83, Campo::acrescimo, true, "10");
    EXPECT_EQ(m83->resumoAcrescimos(), QStringLiteral("R$ 8,39"));
    EXPECT_EQ(m83->resumoDescontos(), QStringLiteral("R$ 4,61"));

    auto m = dialogo(venda({200}));
    EXPECT_EQ(m->resumoAcrescimos(), QStringLiteral("R$ 0,00"));
    QSignalSpy resumo(m.get(), &DescontoAcrescimoVendaDialogModel::resumoChanged);
    preencher(*m, Campo::acrescimo, true, "10");
    // A fixed discount does not follow the increase: it stays at 15,00 although the 10 % has
    // raised the total from 200 to 220.
    preencher(*m, Campo::desconto, false, "15");
    EXPECT_EQ(m->resumoAcrescimos(), QStringLiteral("R$ 20,00"));
    EXPECT_EQ(m->resumoDescontos(), QStringLiteral("R$ 15,00"));
    // The signal must come at least once. The exact count is left open, as it depends on how many
    // steps the typing takes.
    EXPECT_GT(resumo.count(), 0);
    // This amount is far above the sale's 200 and is still summarised as typed, because the limit
    // is checked on confirming and not while typing.
    preencher(*m, Campo::desconto, false, "1234,5");
    EXPECT_EQ(m->resumoDescontos(), QStringLiteral("R$ 1234,50"));   // never grouped
}

TEST_F(DescontoAcrescimoVendaDialogTest, anUnchangedAdjustmentAsksNoOneButAChangedKindIsAChange) {
    {
        // The discount is already on the sale and its field is confirmed as it opened. An equal
        // kind and value count as no change, so the dialog closes with no result and needs no
        // authorisation.
        auto m = dialogo(comAjustes(nullptr, std::make_shared<const FixedDiscount>(10.0)));
        EXPECT_EQ(m->entrada()->descontoTexto(), QStringLiteral("10,00"));
        runTask(m->confirmarAsync());
        EXPECT_EQ(fechou->count(), 1);
        EXPECT_FALSE(m->resultado().has_value());
        EXPECT_EQ(prompter.modals, 0);
    }
    prompter.passwords = {QStringLiteral("2222")};
    auto m = dialogo(comAjustes(std::make_shared<const PercentageIncrease>(0.1), nullptr));
    EXPECT_EQ(m->entrada()->acrescimoTexto(), QStringLiteral("10,00"));
    // The figure shown is 10 before and after, but 10 % of 200 is 20,00 and the fixed amount is
    // 10,00. Comparing the figures without the kind would miss the change and skip the password.
    preencher(*m, Campo::acrescimo, false, "10");
    runTask(m->confirmarAsync());
    EXPECT_EQ(prompter.modals, 1);
    ASSERT_TRUE(m->resultado().has_value());
    EXPECT_EQ(m->resultado()->acrescimoVenda()->tipoAcrescimo(), QStringLiteral("fixo"));
    EXPECT_DOUBLE_EQ(m->resultado()->acrescimoVenda()->value(), 10);
}

TEST_F(DescontoAcrescimoVendaDialogTest, aRefusedDiscountDropsTheIncreaseAndTheSecondOkAsksNoPasswordAgain) {
    // One password is scripted, so the second confirmation can succeed only if the first
    // authorisation is remembered by the dialog.
    prompter.passwords = {QStringLiteral("2222")};
    auto m = dialogo(venda({200}));
    preencher(*m, Campo::acrescimo, true, "10");
    // The increase of 10 % is valid by itself, while 250 is more than the sale even with it (220).
    // The empty result below shows that both adjustments are applied together or not at all.
    preencher(*m, Campo::desconto, false, "250");
    runTask(m->confirmarAsync());
    EXPECT_EQ(notifier.sheets,
              QStringList{QStringLiteral("Erro ao realizar operação | O desconto não pode ser maior que o valor da venda.")});
    EXPECT_EQ(fechou->count(), 0);
    EXPECT_FALSE(m->resultado().has_value());
    EXPECT_EQ(m->entrada()->descontoTexto(), QStringLiteral("250"));   // the fields stay as typed

    // zeroField keeps the kind chosen earlier, so the 15 typed next is again an amount: the result
    // holds 15 and not 0.15.
    m->entrada()->zeroField(Campo::desconto);
    teclar(*m->entrada(), QStringLiteral("15"));
    runTask(m->confirmarAsync());
    EXPECT_EQ(prompter.modals, 1);
    ASSERT_TRUE(m->resultado().has_value());
    EXPECT_DOUBLE_EQ(m->resultado()->acrescimoVenda()->value(), 0.1);
    EXPECT_DOUBLE_EQ(m->resultado()->descontoVenda()->value(), 15);
}

TEST_F(DescontoAcrescimoVendaDialogTest, aSupervisorWithoutTheOtherRightIsTriedThenAPasswordIsAskedAgain) {
    // The first password is enough for one of the two adjustments and the second is needed for the
    // other, which makes two prompts for a single confirmation.
    prompter.passwords = {QStringLiteral("4444"), QStringLiteral("2222")};
    auto m = dialogo(venda({200}));
    preencher(*m, Campo::acrescimo, true, "5");
    preencher(*m, Campo::desconto, true, "5");
    runTask(m->confirmarAsync());
    EXPECT_EQ(prompter.modals, 2);
    ASSERT_TRUE(m->resultado().has_value());
    EXPECT_DOUBLE_EQ(m->resultado()->acrescimoVenda()->value(), 0.05);
    EXPECT_DOUBLE_EQ(m->resultado()->descontoVenda()->value(), 0.05);
}

TEST_F(DescontoAcrescimoVendaDialogTest, aClosedPasswordPromptEndsSilentlyAndTheDialogStays) {
    // No password is scripted, and the prompter then behaves as if the operator had closed the
    // prompt. This is not an error: no sheet appears, and busy is off again so the operator can go
    // on.
    auto m = dialogo(venda({200}));
    preencher(*m, Campo::desconto, true, "10");
    runTask(m->confirmarAsync());
    EXPECT_EQ(prompter.modals, 1);
    EXPECT_TRUE(notifier.sheets.isEmpty());
    EXPECT_EQ(fechou->count(), 0);
    EXPECT_FALSE(m->resultado().has_value());
    EXPECT_FALSE(m->busy());
}

TEST_F(DescontoAcrescimoVendaDialogTest, clearingAFieldRemovesTheAdjustmentAfterTheSameAuthorisation) {
    prompter.passwords = {QStringLiteral("1111"), QStringLiteral("2222")};   // the cashier lacks the right
    // The sale starts with both adjustments and just the discount is cleared. Removing one is a
    // change like any other, so it needs the right, while the increase must come through as it
    // was.
    auto m = dialogo(comAjustes(std::make_shared<const PercentageIncrease>(0.05), std::make_shared<const FixedDiscount>(10.0)));
    m->entrada()->zeroField(Campo::desconto);
    runTask(m->confirmarAsync());
    EXPECT_EQ(prompter.refusals, QStringList{QStringLiteral("Usuário não possui permissão")});
    ASSERT_TRUE(m->resultado().has_value());
    // Both forms of removal are accepted, a sale with no discount and a sale with a discount of 0.
    // What must not remain is a discount above zero.
    EXPECT_FALSE(m->resultado()->descontoVenda().has_value() && m->resultado()->descontoVenda()->value() > 0);
    EXPECT_DOUBLE_EQ(m->resultado()->acrescimoVenda()->value(), 0.05);   // the increase, unchanged, untouched
}

TEST_F(DescontoAcrescimoVendaDialogTest, aFullPercentageDiscountIsRefusedByTheSale) {
    auto m = dialogo(venda({200}, "u-super"));
    // The field accepts 100, since the cap acts only above it. The refusal comes from the domain,
    // as its text about the product's value shows, and the dialog passes it on in the error sheet
    // and stays open.
    preencher(*m, Campo::desconto, true, "100");
    runTask(m->confirmarAsync());
    EXPECT_EQ(notifier.sheets,
              QStringList{QStringLiteral("Erro ao realizar operação | O desconto não pode ser maior que o valor do produto")});
    EXPECT_FALSE(m->resultado().has_value());
    EXPECT_EQ(fechou->count(), 0);
}

} // namespace
} // namespace pdv::test
