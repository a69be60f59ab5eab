// The fee dialog's model over this terminal's fee rows and its users in a real local database.
#include "components/taxas_venda/taxas_venda_model.h"
#include "ui/gate/remembering_authorizer.h"
#include "unit/components/venda_ajuste_fixture.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

namespace pdv::test {
namespace {

// Both ids must match the fee rows the fixture stores. couvertGravado repeats the second one as a
// literal, so the two have to be changed together.
const QString kServico = QStringLiteral("tx-servico");
const QString kCouvert = QStringLiteral("tx-couvert");

// A value up to and including 1 is a fraction: 0.125 gives 12,5% and 1 gives 100%. Above that it
// is already a percentage, so 2.5 stays 2,5%. The rows 0.07 and 0.29 are there for the rounding,
// since 0.29 times 100 in binary doubles falls just under 29.
TEST(FormatPercentual, fractionsUpToOneAreTakenTimesAHundredInDecimal) {
    const struct {
        double valor;
        const char *texto;
    } casos[] = {{0.1, "10%"},  {0.125, "12,5%"}, {1, "100%"},  {15, "15%"},
                 {0.07, "7%"},  {0.333, "33,3%"}, {0.29, "29%"}, {2.5, "2,5%"}, {0, "0%"}};
    for (const auto &c : casos) EXPECT_EQ(formatPercentual(c.valor), QString::fromLatin1(c.texto)) << c.valor;
}

class TaxasVendaModelTest : public VendaAjusteFixture {
protected:
    // The fees are read to the end before the model is handed over, so a test can use its rows at
    // once.
    std::unique_ptr<TaxasVendaModel> dialogo(const VendaEntityStruct &v) {
        auto m = std::make_unique<TaxasVendaModel>(services(), v);
        runTask(m->carregarTaxasDisponiveis());
        return m;
    }
    static QVariantMap linhaFixa(const TaxasVendaModel &m, const QString &taxaId) {
        for (const QVariant &row : m.fixas()) {
            if (row.toMap().value(QStringLiteral("taxaId")) == taxaId) return row.toMap();
        }
        // A missing row is recorded as a failure without stopping the test. The empty map returned
        // then yields blank texts, so the expectations that follow may fail as well.
        ADD_FAILURE() << "sem a linha " << taxaId.toStdString();
        return {};
    }
    static QVariantMap linhaPercentual(const TaxasVendaModel &m, const QString &taxaId) {
        for (const QVariant &row : m.percentuais()) {
            if (row.toMap().value(QStringLiteral("taxaId")) == taxaId) return row.toMap();
        }
        ADD_FAILURE() << "sem a linha " << taxaId.toStdString();
        return {};
    }
    /// The couvert already on the sale as storage gave it back: one unit.
    static TaxaLancadaEntity couvertGravado() {
        // The flag lancadaPreviamente separates this fee from one launched in the dialog: taking
        // away its last unit keeps it on the sale, marked as removed, instead of dropping it.
        return taxaLancada({.taxaId = "tx-couvert", .tipo = TipoTaxa::fixo, .valor = 5, .quantidade = 1,
                            .lancadaPreviamente = true});
    }
};

TEST_F(TaxasVendaModelTest, listsOnlyThisTerminalsActiveFeesByKind) {
    // Built without dialogo so that the state before the read can be checked; the same expectation
    // is reversed once the read has run.
    auto m = std::make_unique<TaxasVendaModel>(services(), venda());
    EXPECT_TRUE(m->semTaxas());   // until read
    EXPECT_EQ(m->vazioTexto(), QStringLiteral("Não há taxas cadastradas"));
    runTask(m->carregarTaxasDisponiveis());
    EXPECT_FALSE(m->semTaxas());
    ASSERT_EQ(m->percentuais().size(), 1);
    ASSERT_EQ(m->fixas().size(), 1);
    const QVariantMap servico = linhaPercentual(*m, kServico);
    EXPECT_EQ(servico.value(QStringLiteral("nome")).toString(), QStringLiteral("Serviço"));
    EXPECT_EQ(servico.value(QStringLiteral("percentual")).toString(), QStringLiteral("10%"));
    EXPECT_FALSE(servico.value(QStringLiteral("aplicada")).toBool());
    const QVariantMap couvert = linhaFixa(*m, kCouvert);
    // A fee not yet on the sale is still listed, with zero units and a total of 0,00, beside its
    // unit price of 5,00.
    EXPECT_EQ(couvert.value(QStringLiteral("quantidadeTexto")).toString(), QStringLiteral("0x"));
    EXPECT_EQ(couvert.value(QStringLiteral("unidadeTexto")).toString(), QStringLiteral("Un: 5,00"));
    EXPECT_EQ(couvert.value(QStringLiteral("valorTexto")).toString(), QStringLiteral("0,00"));
    EXPECT_EQ(m->totalTexto(), QStringLiteral("R$ 0,00"));
    EXPECT_TRUE(notifier.sheets.isEmpty());
}

TEST_F(TaxasVendaModelTest, aFailedReadShowsItsErrorInsteadOfAnEmptyCatalogue) {
    // Without its table the read fails, yet dialogo returns normally, because the model shows the
    // error itself and does not throw it.
    c().execute(QStringLiteral("DROP TABLE taxa_terminal"));
    auto m = dialogo(venda());
    ASSERT_EQ(notifier.sheets.size(), 1);
    EXPECT_TRUE(notifier.sheets[0].startsWith(QStringLiteral("Erro ao carregar taxas | "))) << notifier.sheets[0].toStdString();
    EXPECT_EQ(notifier.kinds[0], schema::TiposDeNotificacao::error);
    EXPECT_TRUE(m->semTaxas());
    // The list is empty in this case too, so its text must differ from the one that says no fees
    // are registered.
    EXPECT_NE(m->vazioTexto(), QStringLiteral("Não há taxas cadastradas"));
}

TEST_F(TaxasVendaModelTest, threeTapsLaunchThreeUnitsWithOnePassword) {
    // A single password is queued for three taps. The first tap asks for it and the other two rely
    // on the remembered user.
    prompter.passwords = {QStringLiteral("2222")};
    auto m = dialogo(venda({200}));
    for (int i = 0; i < 3; ++i) runTask(m->adicionarAsync(kCouvert));
    EXPECT_EQ(prompter.modals, 1);
    const QVariantMap couvert = linhaFixa(*m, kCouvert);
    // Three units at 5,00 make 15,00, which is also the grand total because no percentage fee is
    // applied.
    EXPECT_EQ(couvert.value(QStringLiteral("quantidadeTexto")).toString(), QStringLiteral("3x"));
    EXPECT_EQ(couvert.value(QStringLiteral("valorTexto")).toString(), QStringLiteral("15,00"));
    EXPECT_TRUE(couvert.value(QStringLiteral("selecionada")).toBool());
    EXPECT_EQ(m->totalFixasTexto(), QStringLiteral("R$ 15,00"));
    EXPECT_EQ(m->totalTexto(), QStringLiteral("R$ 15,00"));
    EXPECT_EQ(m->lancamentoAuthorizer().remembered()->id, QStringLiteral("u-super"));
}

TEST_F(TaxasVendaModelTest, launchAndRemovalAreAuthorisedApartAndTheLastNewUnitDropsTheFee) {
    // The first password serves the launch. The other two belong to one removal prompt: 2222 is
    // refused there and 3333 accepted, which makes two prompts and one refusal in all.
    prompter.passwords = {QStringLiteral("2222"), QStringLiteral("2222"), QStringLiteral("3333")};
    auto m = dialogo(venda({200}));
    runTask(m->adicionarAsync(kCouvert));
    runTask(m->adicionarAsync(kCouvert));
    EXPECT_EQ(prompter.modals, 1);
    runTask(m->decrementarAsync(kCouvert));   // the launcher lacks the removal right: asked again
    EXPECT_EQ(prompter.modals, 2);
    EXPECT_EQ(prompter.refusals, QStringList{QStringLiteral("Usuário não possui permissão")});
    // Two units less one leaves 1x, and the fee stays selected while it still has a unit.
    EXPECT_EQ(linhaFixa(*m, kCouvert).value(QStringLiteral("quantidadeTexto")).toString(), QStringLiteral("1x"));
    EXPECT_EQ(m->selecionada(), kCouvert);
    // The second removal relies on the remembered manager, so no prompt opens. It takes the last
    // unit of a fee that was never stored, which leaves the sale's list empty and clears the
    // selection.
    runTask(m->decrementarAsync(kCouvert));
    EXPECT_EQ(prompter.modals, 2);
    EXPECT_FALSE(m->selecionada().has_value());
    EXPECT_EQ(linhaFixa(*m, kCouvert).value(QStringLiteral("quantidadeTexto")).toString(), QStringLiteral("0x"));
    EXPECT_TRUE(m->venda().taxasLancadas().empty());
    runTask(m->adicionarAsync(kCouvert));   // a launch is still the supervisor's, without a password
    EXPECT_EQ(prompter.modals, 2);
    // Each right keeps its own remembered user: the removal by u-gerente did not replace u-super
    // for launches.
    EXPECT_EQ(m->lancamentoAuthorizer().remembered()->id, QStringLiteral("u-super"));
    EXPECT_EQ(m->remocaoAuthorizer().remembered()->id, QStringLiteral("u-gerente"));
}

TEST_F(TaxasVendaModelTest, theLastUnitOfAStoredFeeStaysOnTheSaleMarkedRemoved) {
    // With u-gerente given to the sale, the removal asks for no password, and that same user is
    // the one recorded as having removed the fee.
    auto m = dialogo(venda({200}, "u-gerente", {couvertGravado()}));
    EXPECT_EQ(linhaFixa(*m, kCouvert).value(QStringLiteral("quantidadeTexto")).toString(), QStringLiteral("1x"));
    runTask(m->decrementarAsync(kCouvert));
    EXPECT_EQ(prompter.modals, 0);
    // The entry remains with quantity 0, a removal date and its author, while the row shows 0x and
    // the total no longer counts it.
    ASSERT_EQ(m->venda().taxasLancadas().size(), 1u);
    const TaxaLancadaEntityStruct &guardada = m->venda().taxasLancadas()[0];
    EXPECT_EQ(guardada.quantidade(), 0);
    EXPECT_TRUE(guardada.dataRemocao().has_value());
    EXPECT_EQ(guardada.removidoPorId(), QStringLiteral("u-gerente"));
    EXPECT_EQ(linhaFixa(*m, kCouvert).value(QStringLiteral("quantidadeTexto")).toString(), QStringLiteral("0x"));
    EXPECT_EQ(m->totalTexto(), QStringLiteral("R$ 0,00"));
}

TEST_F(TaxasVendaModelTest, theSwitchLaunchesWithTheLaunchRightAndRemovesWithTheRemovalRight) {
    // Two passwords for each prompt, the first lacking the right and the second having it: 3333
    // then 2222 to launch, 2222 then 3333 to remove.
    prompter.passwords = {QStringLiteral("3333"), QStringLiteral("2222"), QStringLiteral("2222"),
                          QStringLiteral("3333")};
    auto m = dialogo(venda({200}));
    runTask(m->alternarPercentualAsync(kServico, true));
    EXPECT_EQ(prompter.refusals, QStringList{QStringLiteral("Usuário não possui permissão")});   // 3333 may only remove
    EXPECT_TRUE(linhaPercentual(*m, kServico).value(QStringLiteral("aplicada")).toBool());
    // The service fee is 10% of the sale's 200, so 20,00. Switching it off brings the total back
    // to zero.
    EXPECT_EQ(m->totalPercentuaisTexto(), QStringLiteral("R$ 20,00"));
    runTask(m->alternarPercentualAsync(kServico, false));
    EXPECT_EQ(prompter.refusals.size(), 2);   // 2222 may only launch
    EXPECT_FALSE(linhaPercentual(*m, kServico).value(QStringLiteral("aplicada")).toBool());
    EXPECT_EQ(m->totalTexto(), QStringLiteral("R$ 0,00"));
    EXPECT_EQ(prompter.modals, 2);
}

TEST_F(TaxasVendaModelTest, aClosedPasswordPromptChangesNothingAndShowsNothing) {
    // No password is queued, so each prompt closes without an answer. Both actions need the launch
    // right, and the second one asks again because a closed prompt leaves nobody remembered.
    auto m = dialogo(venda({200}));
    // A copy taken before the two attempts, so the comparison below covers the whole sale and not
    // just its fees.
    const VendaEntityStruct antes = m->venda();
    runTask(m->adicionarAsync(kCouvert));
    runTask(m->alternarPercentualAsync(kServico, true));
    EXPECT_EQ(prompter.modals, 2);
    EXPECT_TRUE(m->venda() == antes);
    EXPECT_TRUE(notifier.sheets.isEmpty());
    EXPECT_FALSE(m->busy());
}

TEST_F(TaxasVendaModelTest, eachFailedOperationNamesItselfAndKeepsTheSale) {
    // Each operation is held as a function, because every case runs on a model of its own that
    // does not exist yet when the table is built.
    const struct {
        const char *what;
        std::function<QCoro::Task<>(TaxasVendaModel &)> operacao;
        const char *titulo;
    } casos[] = {
        {"add", [](TaxasVendaModel &m) { return m.adicionarAsync(kCouvert); }, "Erro ao adicionar taxa"},
        {"pop", [](TaxasVendaModel &m) { return m.decrementarAsync(kCouvert); }, "Erro ao remover taxa"},
        {"toggle", [](TaxasVendaModel &m) { return m.alternarPercentualAsync(kServico, true); },
         "Erro ao alternar taxa percentual"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.what);
        notifier.sheets.clear();
        // The queue is refilled for each case with a password for either right, so the operation
        // gets past the authorisation and fails in the work after it.
        prompter.passwords = {QStringLiteral("2222"), QStringLiteral("3333")};
        // The stored couvert gives the removal case a unit to take away; without one it would have
        // nothing to fail on.
        VendaEntityStruct estragada = venda({200}, nullptr, {couvertGravado()});
        estragada.setTipoVenda(QStringLiteral("delivery"));   // no kind of sale this terminal maps
        auto m = dialogo(estragada);
        runTask(c.operacao(*m));
        ASSERT_EQ(notifier.sheets.size(), 1);
        // The title before the bar names the operation. The text after it comes from the error and
        // is left unchecked.
        EXPECT_TRUE(notifier.sheets[0].startsWith(QString::fromUtf8(c.titulo) + QStringLiteral(" | ")))
            << notifier.sheets[0].toStdString();
        // The comparison is with the sale the dialog was opened with, so a change applied before
        // the error would show up here.
        EXPECT_TRUE(m->venda() == estragada);
        EXPECT_FALSE(m->busy());
    }
}

TEST_F(TaxasVendaModelTest, salvarHandsBackTheCopyAndFecharDropsIt) {
    prompter.passwords = {QStringLiteral("2222")};
    auto m = dialogo(venda({200}));
    QSignalSpy fechou(m.get(), &TaxasVendaModel::closeRequested);
    runTask(m->adicionarAsync(kCouvert));
    // Closing leaves no result but does not undo the launch in the dialog's copy, which is why the
    // save after it still hands back the 5 of one couvert.
    m->fechar();
    EXPECT_FALSE(m->resultado().has_value());
    m->salvar();
    ASSERT_TRUE(m->resultado().has_value());
    EXPECT_DOUBLE_EQ(m->resultado()->totalTaxasFixas(), 5);
    // Both ways out ask for the dialog to close, one signal each; what tells them apart is whether
    // a result is there.
    EXPECT_EQ(fechou.count(), 2);
}

} // namespace
} // namespace pdv::test
