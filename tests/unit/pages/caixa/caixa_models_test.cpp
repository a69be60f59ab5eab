// "Meu Caixa", its recording form and the closing page with no window: what reaches the back office, what
// the operator is shown, and where each path leads.
#include "components/select_printer_from_list/select_printer_from_list_model.h"
#include "core/caixa/application/fechamento_pendente_store.h"
#include "fakes/fixed_database_source.h"
#include "pages/caixa/caixa_shared/fechamento_pendente_oferta.h"
#include "pages/caixa/caixa_shared/valor_digitado.h"
#include "pages/caixa/encerramento_page/encerramento_page_model.h"
#include "pages/caixa/insert_remove_money/insert_remove_money_model.h"
#include "pages/caixa/meu_caixa/meu_caixa_model.h"
#include "shared/cache/cache_store.h"
#include "unit/pages/caixa/caixa_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pdv::test {
namespace {

// The amounts both forms read: "," for cents, "." for thousands, and a lone "." before one or two digits.
struct ValorDigitadoCase {
    // A UTF-8 literal, decoded before it is read and also printed when the case fails.
    const char *texto;
    // nullopt stands for a refusal. It is kept apart from 0.0, because "0" and "0,00" are valid
    // amounts that read as zero.
    std::optional<double> valor;
};

class ValorDigitadoTest : public ::testing::TestWithParam<ValorDigitadoCase> {};

// Whether there is a value is compared first, with an ASSERT. Past that point a reading implies an
// expected value, so dereferencing both optionals below is sound. A refused text has nothing more
// to compare.
TEST_P(ValorDigitadoTest, readsWhatWasTypedOrRefusesIt) {
    const ValorDigitadoCase &c = GetParam();
    const std::optional<double> lido = lerValorDigitado(QString::fromUtf8(c.texto));
    ASSERT_EQ(lido.has_value(), c.valor.has_value()) << c.texto;
    if (lido) {
        EXPECT_DOUBLE_EQ(*lido, *c.valor) << c.texto;
    }
}

// The pairs mark where a dot changes meaning. "1.50" has two digits after a lone dot and reads as
// 1.5, while "1.000" has three and reads as 1000. "1.234,56" uses both marks and gives 1234.56.
// "1000.500" is refused because four digits stand before a thousands dot, and "12.34,5" because
// the group after it is short. The comma is more lenient: "5," is 5 and ",5" is 0.5, yet "5." is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Casos, ValorDigitadoTest,
    ::testing::Values(ValorDigitadoCase{"50,00", 50.0}, ValorDigitadoCase{"1,5", 1.5}, ValorDigitadoCase{"1.5", 1.5}, ValorDigitadoCase{"12.5", 12.5},
                      ValorDigitadoCase{"1.50", 1.5}, ValorDigitadoCase{"1.234,56", 1234.56}, ValorDigitadoCase{"1234,5", 1234.5},
                      ValorDigitadoCase{"1.000", 1000.0}, ValorDigitadoCase{"1.234.567,89", 1234567.89}, ValorDigitadoCase{"1.234.567", 1234567.0},
                      ValorDigitadoCase{",5", 0.5}, ValorDigitadoCase{"5,", 5.0}, ValorDigitadoCase{"0", 0.0}, ValorDigitadoCase{"0,00", 0.0},
                      ValorDigitadoCase{"", std::nullopt}, ValorDigitadoCase{",", std::nullopt}, ValorDigitadoCase{".", std::nullopt},
                      ValorDigitadoCase{"1,2,3", std::nullopt}, ValorDigitadoCase{"1.2.3", std::nullopt},
                      ValorDigitadoCase{"1.5,00", std::nullopt}, ValorDigitadoCase{"12.34,5", std::nullopt},
                      ValorDigitadoCase{"1000.500", std::nullopt}, ValorDigitadoCase{"5.", std::nullopt},
                      ValorDigitadoCase{"1a", std::nullopt}, ValorDigitadoCase{"1 000", std::nullopt}));

// The largest double is about 1.8e308, so 400 nines cannot be held as a finite number. Such a text
// has to come back as no value, or an infinite amount could travel on as if it had been typed.
TEST(ValorDigitado, aNumberTooLongForADoubleIsRefusedNotInfinite) {
    EXPECT_FALSE(lerValorDigitado(QString(400, u'9')).has_value());
}

// --- Meu Caixa -------------------------------------------------------------------------------------------

class MeuCaixaTest : public ::testing::Test, protected CaixaFixture {
protected:
    // Wires the model to the fixture's fakes. The connection is read through a lambda that
    // captures the fixture, so a test may change `online` up to the moment the model asks, and the
    // fixture has to outlive the model. A nullopt user stands for a route opened without one.
    std::unique_ptr<MeuCaixaModel> meuCaixa(OptionalUsuario usuario) {
        MeuCaixaServices services{router,
                                  dialogs,
                                  notifier,
                                  prompter,
                                  clock,
                                  [this] { return online; },
                                  acesso,
                                  movimentacoesUseCase(),
                                  sangriaUseCase(),
                                  suprimentoUseCase()};
        return std::make_unique<MeuCaixaModel>(std::move(services), UsuarioPdvParams{std::move(usuario)});
    }
    // Past the gate, with the first load done.
    std::unique_ptr<MeuCaixaModel> aberto() {
        // The two flags are "active" and "may close the register", in that order, as the gate
        // cases below show. With both true the gate opens without the password page.
        auto model = meuCaixa(usuarioCaixa(QStringLiteral("u-ana"), true, true));
        runTask(model->startAsync());
        // Drains what the start left queued, so that a test asserts on a settled screen.
        drainEvents();
        return model;
    }
};

// One kind of user arriving at the screen, with what the gate has to do about it.
struct GateCase {
    // Used as the test's name suffix, so it has to be unique in its table and made of letters,
    // digits or underscores.
    const char *nome;
    std::optional<UsuarioPdvEntityStruct> usuario;
    // Drives three expectations at once: the gate's own flag, whether the password page appears,
    // and whether the movements are loaded.
    bool liberado;
    int perguntas;   // how often the permission was asked about the route's user
};

class MeuCaixaGateTest : public MeuCaixaTest, public ::testing::WithParamInterface<GateCase> {};

// Getting in and being sent to the password page exclude each other, so one flag predicts both
// counters. For "gerente" it expects no password page and one load; for the other rows, one
// password page and no load.
TEST_P(MeuCaixaGateTest, onlyAnActiveUserWhoMayCloseTheRegisterGetsInWithoutThePasswordPage) {
    const GateCase &c = GetParam();
    auto model = meuCaixa(c.usuario);
    runTask(model->startAsync());
    drainEvents();
    EXPECT_EQ(model->acessoLiberado(), c.liberado);
    EXPECT_EQ(prompter.pages, c.liberado ? 0 : 1);
    // Zero for a missing, empty or inactive user: those are turned away before the permission is
    // looked up. A refusal after one question is the active user who lacks the permission.
    EXPECT_EQ(policy->perguntas, c.perguntas);
    EXPECT_EQ(gateway->listas, c.liberado ? 1 : 0) << "nothing is loaded before the gate lets the user in";
}

// The rows fail one condition at a time: no user, an empty id, an inactive user, then an active
// one without the permission. "idVazio" and "inativo" do hold the permission, so their refusal has
// to come from the earlier checks.
INSTANTIATE_TEST_SUITE_P(
    Casos, MeuCaixaGateTest,
    ::testing::Values(GateCase{"semUsuario", std::nullopt, false, 0},
                      GateCase{"idVazio", usuarioCaixa(QString(), true, true), false, 0},
                      GateCase{"inativo", usuarioCaixa(QStringLiteral("u-ana"), false, true), false, 0},
                      GateCase{"semPermissao", usuarioCaixa(QStringLiteral("u-joao"), true, false), false, 1},
                      GateCase{"gerente", usuarioCaixa(QStringLiteral("u-ana"), true, true), true, 1}),
    [](const ::testing::TestParamInfo<GateCase> &info) { return std::string(info.param.nome); });

TEST_F(MeuCaixaTest, thePasswordPageReopensTheScreenForTheUserItFound) {
    auto model = meuCaixa(std::nullopt);
    runTask(model->startAsync());
    // Stops the test here if no password page was asked for, since the lines below read the first
    // entries of both lists.
    ASSERT_EQ(prompter.continuations.size(), 1U);
    ASSERT_TRUE(prompter.checks.front().authorizeByPassword);
    EXPECT_FALSE(prompter.checks.front().onCancel) << "without a cancel the password page's back leads home";

    // The password page hands over an entity rather than the struct the route carries, hence the
    // conversion.
    UsuarioPdvEntity ana = UsuarioPdvEntity::fromStruct(usuarioCaixa(QStringLiteral("u-ana"), true, true));
    // The continuation outlives the screen it was made by.
    model.reset();
    // Run after the model is gone, so the continuation must work from what it captured itself.
    // Touching the destroyed model here would be undefined behaviour.
    runTask(prompter.continuations.front()(ana, nullptr));
    drainEvents();
    // The user found arrives as a route parameter, so the reopened screen passes through its own
    // gate again with that user.
    ASSERT_EQ(replaced(), QStringList{QStringLiteral("MeuCaixa?usuarioPdv")});
    EXPECT_TRUE(query(0, QStringLiteral("usuarioPdv")).contains(QStringLiteral("u-ana")));
}

// The user given by aberto() would pass the gate, so the missing load and the way home come from
// the connection alone.
TEST_F(MeuCaixaTest, offlineItSaysSoAsksForNothingAndGoesHome) {
    online = false;
    auto model = aberto();
    EXPECT_EQ(gateway->listas, 0);
    ASSERT_EQ(dialogs.files, QStringList{QStringLiteral("SemInternetDialog.qml")});
    EXPECT_EQ(dialogs.shown.front().value(QStringLiteral("message")).toString(),
              QStringLiteral("Você precisa estar conectado a internet para acessar essa página."));
    EXPECT_EQ(replaced(), QStringList{QStringLiteral("HomePage")});
    // The optional has to be set, so that "checked and offline" differs from "not known".
    EXPECT_EQ(model->online(), std::optional<bool>(false));
}

// A list of movements with the balance it adds up to, as a number and as the operator reads it.
struct SaldoCase {
    const char *nome;
    std::vector<Movimentacao> movimentacoes;
    double saldo;
    // The formatted balance. A negative one carries its sign after the currency, as in
    // "R$-1.234,50".
    const char *texto;
};

class MeuCaixaSaldoTest : public MeuCaixaTest, public ::testing::WithParamInterface<SaldoCase> {};

// The movements are put in the gateway before the screen opens, so the first load already brings
// them. The balance is an optional and is asserted to be set before it is read, because an absent
// balance is not the same as zero.
TEST_P(MeuCaixaSaldoTest, reinforcementsAddAndWithdrawalsSubtract) {
    gateway->movimentacoes = GetParam().movimentacoes;
    auto model = aberto();
    ASSERT_TRUE(model->saldo().has_value());
    EXPECT_DOUBLE_EQ(*model->saldo(), GetParam().saldo);
    EXPECT_EQ(model->saldoTexto(), QString::fromUtf8(GetParam().texto));
    // Follows the rows and not the balance: equal amounts in both directions add up to zero and
    // still count as movements.
    EXPECT_EQ(model->temMovimentacoes(), !GetParam().movimentacoes.empty());
}

// The mixed row gives 100 + 20 - 30 = 90, and the last one -1000 - 234.5 = -1234.5. The fractions
// used are halves, which a double holds exactly, so 45.5 - 45.5 is a true zero.
INSTANTIATE_TEST_SUITE_P(
    Casos, MeuCaixaSaldoTest,
    ::testing::Values(
        SaldoCase{"nenhuma", {}, 0, "R$0,00"},
        SaldoCase{"cemMaisVinteMenosTrinta",
                  {movimentacaoCaixa(TipoMovimentacao::suprimento, 100), movimentacaoCaixa(TipoMovimentacao::suprimento, 20),
                   movimentacaoCaixa(TipoMovimentacao::sangria, 30)},
                  90, "R$90,00"},
        SaldoCase{"mesmoValorNosDoisSentidos",
                  {movimentacaoCaixa(TipoMovimentacao::sangria, 45.5), movimentacaoCaixa(TipoMovimentacao::suprimento, 45.5)},
                  0, "R$0,00"},
        SaldoCase{"soSangrias",
                  {movimentacaoCaixa(TipoMovimentacao::sangria, 1000), movimentacaoCaixa(TipoMovimentacao::sangria, 234.5)},
                  -1234.5, "R$-1.234,50"}),
    [](const ::testing::TestParamInfo<SaldoCase> &info) { return std::string(info.param.nome); });

// Builds the row directly, with no model or load. The clock is passed in because the hour shown
// depends on the local zone, and the amount leaves out the "R$" that the balance carries.
TEST_F(MeuCaixaTest, aRowShowsTheLocalHourAndTheAmountWithoutCurrency) {
    Movimentacao sangria = movimentacaoCaixa(TipoMovimentacao::sangria, 1234.5, QStringLiteral("Depósito"));
    const MovimentacaoRow row = movimentacaoRow(sangria, clock);
    EXPECT_FALSE(row.suprimento);
    EXPECT_EQ(row.horaTexto, QStringLiteral("12:05"));
    EXPECT_EQ(row.valorTexto, QStringLiteral("1.234,50"));
    EXPECT_EQ(row.nomeResponsavel, QStringLiteral("Ana Gerente"));
    EXPECT_EQ(row.descricao, QStringLiteral("Depósito"));
}

TEST_F(MeuCaixaTest, aFailedLoadIsShownAndNeverReadsAsZero) {
    // One failure is queued. The first load uses it up, so the next call to atualizar() succeeds
    // without any reset.
    gateway->falhasDaLista = {QStringLiteral("(GET failed) : No Internet connection")};
    auto model = aberto();
    // With nothing loaded yet the balance is a dash. "R$0,00" would tell the operator that the
    // register is empty.
    EXPECT_EQ(model->saldoTexto(), QStringLiteral("—"));
    EXPECT_EQ(notifier.sheets,
              QStringList{QStringLiteral("Erro ao carregar movimentações | (GET failed) : No Internet connection")});

    // Loaded once, a later failure keeps the figures that were there.
    gateway->movimentacoes = {movimentacaoCaixa(TipoMovimentacao::suprimento, 80)};
    runTask(model->atualizar());
    EXPECT_EQ(model->saldoTexto(), QStringLiteral("R$80,00"));
    // The gateway's list is emptied as well as made to fail. If the model took anything from this
    // attempt it would show R$0,00 and no rows, so the old balance and its single row show that
    // the failed answer was dropped whole.
    gateway->falhasDaLista = {QStringLiteral("fora do ar")};
    gateway->movimentacoes = {};
    runTask(model->atualizar());
    EXPECT_EQ(model->saldoTexto(), QStringLiteral("R$80,00"));
    EXPECT_EQ(model->movimentacoesModel()->rows().size(), 1U);
}

// The list is fetched again however the dialog ended, here with nothing saved. The count goes from
// 1 to 2 while no write is sent and no notice is shown.
TEST_F(MeuCaixaTest, aDismissedRecordingDialogStillReloads) {
    auto model = aberto();
    ASSERT_EQ(gateway->listas, 1);
    runTask(model->registrar(false));   // no script: a tap outside the dialog
    EXPECT_EQ(dialogs.files.back(), QStringLiteral("InsertRemoveMoneyDialog.qml"));
    EXPECT_EQ(gateway->listas, 2);
    EXPECT_TRUE(gateway->escritas.isEmpty());
    EXPECT_TRUE(notifier.sheets.isEmpty());
}

TEST_F(MeuCaixaTest, aSavedReinforcementIsAnnouncedAndTheListReloads) {
    auto model = aberto();
    // The script plays the operator inside the dialog: it receives the object shown, fills the
    // form, saves and returns the dialog's answer. If that object is not the form it returns an
    // empty answer, and the expectations on the write below then fail.
    dialogs.scripts.push_back([this](QObject *shown) -> QCoro::Task<QVariant> {
        auto *form = qobject_cast<InsertRemoveMoneyModel *>(shown);
        if (!form) co_return QVariant();
        EXPECT_TRUE(form->suprimento());
        form->setValorTexto(QStringLiteral("100"));
        form->setDescricao(QStringLiteral("Fundo de troco"));
        // What the back office holds once it took the movement.
        gateway->movimentacoes = {movimentacaoCaixa(TipoMovimentacao::suprimento, 100)};
        // Saves within the dialog's own flow, so the write has finished before registrar() gets
        // its answer and reloads.
        QCoro::Task<> salvando = form->salvarAsync();
        co_await std::move(salvando);
        // true reports a saved movement. An empty value is the same answer a dismissed dialog
        // gives, so no success would be announced for it.
        co_return form->salvo() ? QVariant(true) : QVariant();
    });
    runTask(model->registrar(true));
    drainEvents();
    // The fake joins the kind, the description, the user's id and the amount with bars, in that
    // order.
    EXPECT_EQ(gateway->escritas, QStringList{QStringLiteral("suprimento|Fundo de troco|u-ana|100")});
    ASSERT_EQ(notifier.sheets, QStringList{QStringLiteral("Sucesso | Inserção Registrada com sucesso")});
    EXPECT_EQ(notifier.kinds.front(), schema::TiposDeNotificacao::success);
    EXPECT_EQ(notifier.heights.front(), std::optional<double>(130));
    // One load on opening and one after the dialog. The second brings the movement set inside the
    // script, which is why the balance reads R$100,00.
    EXPECT_EQ(gateway->listas, 2);
    EXPECT_EQ(model->saldoTexto(), QStringLiteral("R$100,00"));
}

TEST_F(MeuCaixaTest, encerrarPassesTheSameUserOnAndBackGoesHome) {
    auto model = aberto();
    (void)model->encerrar();
    // The result of encerrar() is discarded, so its navigation is left to finish here. Calling
    // voltar() before that could mix up the order of the two replacements checked below.
    drainEvents();
    model->voltar();
    drainEvents();
    ASSERT_EQ(replaced(), (QStringList{QStringLiteral("EncerramentoPage?responsavel"), QStringLiteral("HomePage")}));
    EXPECT_TRUE(query(0, QStringLiteral("responsavel")).contains(QStringLiteral("u-ana")));
}

// --- The recording form ----------------------------------------------------------------------------------

class InsertRemoveMoneyTest : public ::testing::Test, protected CaixaFixture {
protected:
    // `suprimento` picks the movement: true records a reinforcement, false a withdrawal. Success
    // and closing reach the test by two routes, a callback given to the constructor and the
    // closeRequested signal, and are counted apart. Both lambdas capture the fixture, so the form
    // must not outlive it.
    std::unique_ptr<InsertRemoveMoneyModel> form(bool suprimento, UsuarioPdvEntityStruct usuario) {
        InsertRemoveMoneyServices services{notifier, sangriaUseCase(), suprimentoUseCase()};
        auto model = std::make_unique<InsertRemoveMoneyModel>(suprimento, std::move(usuario), std::move(services),
                                                               [this] { ++sucessos; });
        QObject::connect(model.get(), &InsertRemoveMoneyModel::closeRequested, [this] { ++fechamentos; });
        return model;
    }
    // How often the success callback ran, over the forms built in one test.
    int sucessos = 0;
    // How often a form asked to be closed.
    int fechamentos = 0;
};

// A new form for each text, so the error seen cannot be left over from the text before. The
// counters belong to the fixture, so the checks after the loop cover the four attempts together.
TEST_F(InsertRemoveMoneyTest, anAmountThatCantBeReadIsRefusedAtTheFieldAndNothingIsSent) {
    for (const char *texto : {"", ",", "1,2,3", "1.2.3"}) {
        auto model = form(false, usuarioCaixa(QStringLiteral("u-ana"), true, true));
        model->setValorTexto(QString::fromUtf8(texto));
        runTask(model->salvarAsync());
        EXPECT_EQ(model->valorErro(), QStringLiteral("Informe um valor válido.")) << texto;
    }
    EXPECT_TRUE(gateway->escritas.isEmpty());
    EXPECT_EQ(fechamentos, 0);
}

// Three rules in two saves. A user without an id and an untouched description are sent as empty
// fields, giving "sangria|||1234.56". The description keeps its surrounding spaces. A typed 0 is a
// readable amount and is sent like any other.
TEST_F(InsertRemoveMoneyTest, whatIsSentIsTheReadAmountTheTextAsTypedAndTheUsersIdOrNothing) {
    auto semId = form(false, UsuarioPdvEntityStruct());
    semId->setValorTexto(QStringLiteral("1.234,56"));
    runTask(semId->salvarAsync());
    auto zero = form(true, usuarioCaixa(QStringLiteral("u-ana"), true, true));
    zero->setValorTexto(QStringLiteral("0"));
    zero->setDescricao(QStringLiteral("  conferência  "));
    runTask(zero->salvarAsync());
    EXPECT_EQ(gateway->escritas, (QStringList{QStringLiteral("sangria|||1234.56"),
                                              QStringLiteral("suprimento|  conferência  |u-ana|0")}));
    EXPECT_EQ(fechamentos, 2);
    EXPECT_EQ(sucessos, 2);
}

TEST_F(InsertRemoveMoneyTest, aRefusalShowsTheBackOfficesTextAndKeepsWhatWasTyped) {
    // While this text is set the fake refuses the writes with it. Clearing it further down lets
    // them through.
    gateway->recusa = QStringLiteral("Nenhuma operação de caixa aberta");
    auto model = form(false, usuarioCaixa(QStringLiteral("u-ana"), true, true));
    model->setValorTexto(QStringLiteral("30"));
    model->setDescricao(QStringLiteral("Depósito"));
    runTask(model->salvarAsync());
    EXPECT_EQ(notifier.sheets, QStringList{QStringLiteral("Erro | Nenhuma operação de caixa aberta")});
    EXPECT_EQ(notifier.heights.front(), std::optional<double>(130));
    EXPECT_EQ(fechamentos, 0);
    EXPECT_EQ(sucessos, 0);
    // A refused save must leave the form open, unsaved and still filled in, so that the operator
    // can press again without retyping.
    EXPECT_FALSE(model->salvo());
    EXPECT_EQ(model->valorTexto(), QStringLiteral("30"));
    EXPECT_EQ(model->descricao(), QStringLiteral("Depósito"));

    // Corrected, the same dialog saves.
    gateway->recusa.clear();
    // Also shows that a failed save releases the guard against a second press; if it stayed held,
    // this call would send nothing.
    runTask(model->salvarAsync());
    EXPECT_TRUE(model->salvo());
    // The fake records a write before it refuses it, so the refused attempt counts along with the
    // good one.
    EXPECT_EQ(gateway->escritas.size(), 2);
}

TEST_F(InsertRemoveMoneyTest, aSecondPressWhileTheFirstIsOnTheWaySendsNothing) {
    // Holds the gateway's answer, which keeps the first save in flight while the second press
    // arrives.
    gateway->segurar();
    auto model = form(true, usuarioCaixa(QStringLiteral("u-ana"), true, true));
    model->setValorTexto(QStringLiteral("10"));
    // A QCoro task starts running when it is called, so the first save has gone as far as the held
    // gateway before the next line runs.
    QCoro::Task<> primeiro = model->salvarAsync();
    // Has to finish while the gateway is still held, so the second press returns without waiting
    // for the first.
    runTask(model->salvarAsync());
    gateway->soltar();
    runTask(std::move(primeiro));
    EXPECT_EQ(gateway->escritas, QStringList{QStringLiteral("suprimento||u-ana|10")});
    EXPECT_EQ(sucessos, 1);
}

// --- The closing page ------------------------------------------------------------------------------------

class EncerramentoTest : public ::testing::Test, protected CaixaFixture {
protected:
    // Builds the page over the fixture's fakes, with prints going to imprimir(). The store is a
    // new object on the same table, so what the page keeps there is still found after the page is
    // destroyed.
    std::unique_ptr<EncerramentoPageModel> pagina(OptionalUsuario responsavel) {
        EncerramentoPageServices services{router, dialogs, notifier, databases, encerraUseCase(),
                                          [this](QString operacaoId, ImpressoraEntityStruct impressora) {
                                              return imprimir(std::move(operacaoId), std::move(impressora));
                                          },
                                          std::make_shared<FechamentoPendenteStore>(tabelaLocal, clock)};
        return std::make_unique<EncerramentoPageModel>(std::move(services), ResponsavelParams{std::move(responsavel)});
    }
    /// The report left to print, as the next start finds it in the local table.
    std::optional<FechamentoPendente> aImprimir() { return runTask(FechamentoPendenteStore(tabelaLocal, clock).pendente()); }
    /// The next start's offer, printing on "Caixa" when the operator takes it.
    FechamentoPendenteOfertaServices oferta(std::vector<FindManyOperacoesFinalizadasRes> fechamentos = {}) {
        // The list of closings is copied into its lambda, and that lambda is a coroutine reading
        // its own capture, so the services have to live until the offer's task ends. The question
        // to the failed-print banner is not set here; the one test that needs it adds it.
        FechamentoPendenteOfertaServices services{
            dialogs, notifier, databases, std::make_shared<FechamentoPendenteStore>(tabelaLocal, clock),
            [fechamentos]() -> QCoro::Task<std::vector<FindManyOperacoesFinalizadasRes>> { co_return fechamentos; },
            [this](QString operacaoId, ImpressoraEntityStruct impressora) {
                return imprimir(std::move(operacaoId), std::move(impressora));
            }};
        // Stands in for the printer list: instead of waiting for a tap, it chooses "Caixa" at
        // once.
        services.mostrarImpressoras = [this](FechamentoPendenteOfertaServices::AoEscolher aoEscolher) {
            return escolherCaixa(std::move(aoEscolher));
        };
        return services;
    }
    // Plays the operator's choice. It hands over the printer together with a callback that closes
    // the list, and the offer's code decides whether to call it. That makes listasFechadas
    // evidence that the list was closed by the offer itself.
    QCoro::Task<> escolherCaixa(FechamentoPendenteOfertaServices::AoEscolher aoEscolher) {
        ++listasMostradas;
        std::function<void()> fechar = [this] { ++listasFechadas; };
        QCoro::Task<> escolhendo = aoEscolher(impressora(QStringLiteral("Caixa")), std::move(fechar));
        co_await std::move(escolhendo);
    }
    QCoro::Task<> imprimir(QString operacaoId, ImpressoraEntityStruct impressora) {
        // Noted before the failure is thrown, so `impressoes` lists attempts, including those that
        // did not print.
        impressoes << operacaoId + u'|' + impressora.nome();
        if (!falhaDeImpressao.isEmpty()) throw ConnectionError(falhaDeImpressao);
        // Makes this function a coroutine even with nothing to await. The exception above is then
        // stored in the task and raised where the caller awaits it, as a real print's would be.
        co_return;
    }
    static ImpressoraEntityStruct impressora(const QString &nome) {
        ImpressoraEntityStruct i;
        i.setNome(nome);
        return i;
    }

    FixedDatabaseSource databases;
    /// The local database's cache table, the same across a restart.
    std::shared_ptr<MemoryCacheStore> tabelaLocal = std::make_shared<MemoryCacheStore>();
    int listasMostradas = 0;
    int listasFechadas = 0;
    QStringList impressoes;
    // Empty lets prints succeed. Any other text makes them fail with it, until a test clears it.
    QString falhaDeImpressao;
    const UsuarioPdvEntityStruct ana = usuarioCaixa(QStringLiteral("u-ana"), true, true);
};

// With no answer queued the offer counts as dismissed. The register is closed by then, so the page
// still goes home, and nothing is printed.
TEST_F(EncerramentoTest, theCountedCashClosesTheRegisterAndADismissedOfferLeadsHome) {
    auto model = pagina(ana);
    model->setValorTexto(QStringLiteral("1.234,56"));
    runTask(model->confirmarAsync());   // no answer: a tap outside the offer
    drainEvents();
    EXPECT_EQ(gateway->escritas, QStringList{QStringLiteral("encerra|u-ana|1234.56")});
    EXPECT_EQ(model->operacaoId(), std::optional<QString>(QStringLiteral("op-fechada")));
    EXPECT_EQ(dialogs.offers, QStringList{QStringLiteral(
                                  "Encerramento Concluido. Deseja imprimir? | Selecionar impressora | Cancelar | ")});
    EXPECT_EQ(replaced(), QStringList{QStringLiteral("HomePage?fromLogin")});
    // Home is told explicitly that this is not an arrival from the login.
    EXPECT_EQ(query(0, QStringLiteral("fromLogin")), QStringLiteral("false"));
    EXPECT_TRUE(impressoes.isEmpty());
}

TEST_F(EncerramentoTest, anAmountThatCantBeReadNeverClosesTheRegister) {
    for (const char *texto : {"", ",", "1,2,3", "1.2.3"}) {
        auto model = pagina(ana);
        model->setValorTexto(QString::fromUtf8(texto));
        runTask(model->confirmarAsync());
        EXPECT_EQ(model->valorErro(), QStringLiteral("Informe um valor válido.")) << texto;
    }
    EXPECT_TRUE(gateway->escritas.isEmpty());
    EXPECT_TRUE(router.replaced.empty());
}

// A closing that fails, with the text the operator must see and how many requests got out.
struct FalhaDeEncerramentoCase {
    const char *nome;
    bool comResponsavel;
    // What the back office answers. Empty means it refuses nothing, so the failure has to come
    // from the page itself.
    const char *recusa;
    const char *mensagem;
    // Requests that reach the gateway: one when the back office refuses, none when the page stops
    // for lack of a responsible user.
    int pedidos;
};

class EncerramentoFalhaTest : public EncerramentoTest, public ::testing::WithParamInterface<FalhaDeEncerramentoCase> {};

TEST_P(EncerramentoFalhaTest, aFailedClosingIsShownAndThePageStays) {
    const FalhaDeEncerramentoCase &c = GetParam();
    gateway->recusa = QString::fromUtf8(c.recusa);
    auto model = pagina(c.comResponsavel ? OptionalUsuario(ana) : std::nullopt);
    model->setValorTexto(QStringLiteral("12.5"));
    runTask(model->confirmarAsync());
    drainEvents();
    // Both failures share the title. The text after the bar is the back office's own words in one
    // case and the page's in the other.
    EXPECT_EQ(notifier.sheets, QStringList{QStringLiteral("Erro ao realizar fechamento | ") + QString::fromUtf8(c.mensagem)});
    EXPECT_EQ(gateway->escritas.size(), c.pedidos);
    EXPECT_TRUE(dialogs.offers.isEmpty());
    EXPECT_TRUE(router.replaced.empty());
    // The operation's id is set by a successful closing, so a failed one must not leave one behind
    // to print from.
    EXPECT_FALSE(model->operacaoId().has_value());

    // The operator may try again on the same page.
    gateway->recusa.clear();
    // Retried only where there is a responsible user, since the other row would stop again before
    // any request.
    if (c.comResponsavel) {
        runTask(model->confirmarAsync());
        // "12.5" was typed, and the closing is sent with two decimals, as "12.50".
        EXPECT_EQ(gateway->escritas.back(), QStringLiteral("encerra|u-ana|12.50"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EncerramentoFalhaTest,
    ::testing::Values(FalhaDeEncerramentoCase{"recusado", true, "Caixa já encerrado", "Caixa já encerrado", 1},
                      FalhaDeEncerramentoCase{"semResponsavel", false, "",
                                              "Nenhum responsável pelo fechamento foi informado.", 0}),
    [](const ::testing::TestParamInfo<FalhaDeEncerramentoCase> &info) { return std::string(info.param.nome); });

TEST_F(EncerramentoTest, aFailedPrintKeepsThePickerAndASuccessfulOneEndsHome) {
    dialogs.offerAnswers = {true};
    auto model = pagina(ana);
    model->setValorTexto(QStringLiteral("40"));
    // Kept as a task and not run to its end: with the offer accepted, the flow waits for the
    // picker. Waiting for it here would never finish, so draining events takes it just as far as
    // the open picker.
    QCoro::Task<> fluxo = model->confirmarAsync();
    drainEvents();
    ASSERT_NE(model->picker(), nullptr) << "the picker waits for a printer";
    EXPECT_TRUE(router.replaced.empty());

    falhaDeImpressao = QStringLiteral("Impressora Cozinha não respondeu");
    // The picker has to survive a failed print, because the flow in `fluxo` is still waiting on it
    // and the operator may choose another printer.
    runTask(model->imprimirEm(impressora(QStringLiteral("Cozinha"))));
    EXPECT_NE(model->picker(), nullptr);
    EXPECT_EQ(notifier.sheets.back(), QStringLiteral("Erro ao imprimir fechamento | Impressora Cozinha não respondeu"));
    EXPECT_TRUE(router.replaced.empty());

    falhaDeImpressao.clear();
    runTask(model->imprimirEm(impressora(QStringLiteral("Caixa"))));
    // The successful print ends the picker's wait, so the suspended flow can now run to its end
    // and go home.
    runTask(std::move(fluxo));
    drainEvents();
    EXPECT_EQ(impressoes, (QStringList{QStringLiteral("op-fechada|Cozinha"), QStringLiteral("op-fechada|Caixa")}));
    EXPECT_EQ(notifier.sheets.back(), QStringLiteral("Sucesso | Fechamento impresso com sucesso"));
    EXPECT_EQ(model->picker(), nullptr);
    EXPECT_EQ(replaced(), QStringList{QStringLiteral("HomePage?fromLogin")});
}

TEST_F(EncerramentoTest, closingThePickerWithoutPrintingLeadsHome) {
    dialogs.offerAnswers = {true};
    auto model = pagina(ana);
    model->setValorTexto(QStringLiteral("0"));
    QCoro::Task<> fluxo = model->confirmarAsync();
    drainEvents();
    ASSERT_NE(model->picker(), nullptr);
    // Ends the wait without a printer. The flow resumes as if nothing was chosen and leads home.
    model->fecharPicker();
    runTask(std::move(fluxo));
    drainEvents();
    EXPECT_EQ(gateway->escritas, QStringList{QStringLiteral("encerra|u-ana|0.00")}) << "a typed 0 is still sent";
    EXPECT_TRUE(impressoes.isEmpty());
    EXPECT_EQ(replaced(), QStringList{QStringLiteral("HomePage?fromLogin")});
}

TEST_F(EncerramentoTest, aSecondPressWhileTheFlowRunsDoesNothing) {
    dialogs.offerAnswers = {true};
    auto model = pagina(ana);
    model->setValorTexto(QStringLiteral("10"));
    QCoro::Task<> fluxo = model->confirmarAsync();
    drainEvents();
    // Returns at once while the first flow still waits for a printer. If the press were let
    // through, the gateway would record a second closing.
    runTask(model->confirmarAsync());
    EXPECT_EQ(gateway->escritas.size(), 1);
    // Lets the first flow finish, so that no suspended coroutine is left behind when the model is
    // destroyed.
    model->fecharPicker();
    runTask(std::move(fluxo));
}

// The report's print is kept with the closing: a terminal that stops after the back office closed the
// register (here: before any printer was chosen) offers the report at its next start, prints it there, and
// offers it no more. A report printed or declined on the page is never offered again.
TEST_F(EncerramentoTest, aStopAfterTheBackOfficeClosedOffersTheReportAtTheNextStart) {
    dialogs.offerAnswers = {true};
    auto model = pagina(ana);
    model->setValorTexto(QStringLiteral("40"));
    QCoro::Task<> fluxo = model->confirmarAsync();
    drainEvents();
    ASSERT_NE(model->picker(), nullptr);
    // Read while the picker is still open, which shows that the report was recorded before any
    // printing began.
    std::optional<FechamentoPendente> pendente = aImprimir();
    ASSERT_TRUE(pendente) << "kept once the back office has closed the register";
    EXPECT_EQ(pendente->operacaoId, std::optional<QString>(QStringLiteral("op-fechada")));
    EXPECT_EQ(pendente->responsavelId, QStringLiteral("u-ana"));
    // The terminal goes away here, nothing printed.
    model->fecharPicker();
    // Closing the picker is not the same as declining the offer: the report stays in the table, as
    // the check after the reset shows.
    runTask(std::move(fluxo));
    model.reset();
    ASSERT_TRUE(aImprimir());

    dialogs.offerAnswers = {true};
    // The whole path of a next start: the offer is accepted, the list picks "Caixa", the report is
    // printed, the list is closed and the record is dropped.
    runTask(oferecerFechamentoPendente(oferta()));
    ASSERT_FALSE(dialogs.offers.isEmpty());
    EXPECT_TRUE(dialogs.offers.back().startsWith(QStringLiteral("O relatório do fechamento de caixa de ")))
        << dialogs.offers.back().toStdString();
    EXPECT_TRUE(dialogs.offers.back().contains(QStringLiteral("não foi impresso. Deseja imprimir? | Selecionar impressora | Agora não")));
    EXPECT_EQ(impressoes, QStringList{QStringLiteral("op-fechada|Caixa")});
    EXPECT_EQ(notifier.sheets.back(), QStringLiteral("Sucesso | Fechamento impresso com sucesso"));
    EXPECT_EQ(listasFechadas, 1);
    EXPECT_FALSE(aImprimir());

    // Counted before the second start, so an unchanged number means that no new offer was shown.
    const qsizetype ofertas = dialogs.offers.size();
    runTask(oferecerFechamentoPendente(oferta()));
    EXPECT_EQ(dialogs.offers.size(), ofertas);

    // Printed on the page, or declined there: nothing is left for the next start.
    for (const std::optional<bool> resposta : {std::optional<bool>(true), std::optional<bool>(false)}) {
        // A single answer for each round, first accepting the offer and then declining it.
        dialogs.offerAnswers = {resposta};
        auto outra = pagina(ana);
        outra->setValorTexto(QStringLiteral("10"));
        QCoro::Task<> outroFluxo = outra->confirmarAsync();
        drainEvents();
        // An accepted offer waits for a printer, so it needs a print to finish. A declined one
        // finishes by itself.
        if (resposta == true) runTask(outra->imprimirEm(impressora(QStringLiteral("Caixa"))));
        runTask(std::move(outroFluxo));
        EXPECT_FALSE(aImprimir()) << (resposta == true ? "impresso" : "recusado");
    }
}

// Stopped before the back office answered: the closing it made is the first one closed since the request;
// none means the register was never closed, and nothing is offered.
TEST_F(EncerramentoTest, aStopBeforeTheAnswerFindsTheClosingTheBackOfficeMade) {
    FechamentoPendenteStore loja(tabelaLocal, clock);
    // Records the request without the operation's id, the state left by a terminal that stopped
    // before the answer arrived.
    runTask(loja.registrar(QStringLiteral("u-ana")));
    // Reading through the optional relies on the registration just made. The time kept is the
    // reference for dating the two closings below.
    const QDateTime pedido = aImprimir()->registradoEm;
    FindManyOperacoesFinalizadasRes antiga;
    antiga.id = QStringLiteral("op-antiga");
    // A day before the request, so this closing belongs to an earlier shift and must not be taken
    // for the one requested.
    antiga.dataFechamento = pedido.addDays(-1);
    FindManyOperacoesFinalizadasRes feita;
    feita.id = QStringLiteral("op-feita");
    // Two seconds after the request, so this is the first closing since it.
    feita.dataFechamento = pedido.addSecs(2);

    // Nothing in the list follows the request, so no offer is made. The record is dropped too, or
    // the same search would be repeated at later starts.
    runTask(oferecerFechamentoPendente(oferta({antiga})));
    EXPECT_TRUE(dialogs.offers.isEmpty());
    EXPECT_FALSE(aImprimir());

    // Registered again because the previous start dropped the record.
    runTask(loja.registrar(QStringLiteral("u-ana")));
    dialogs.offerAnswers = {true};
    // The older closing comes first in the list and has to be skipped by its date, not by its
    // position.
    runTask(oferecerFechamentoPendente(oferta({antiga, feita})));
    EXPECT_EQ(impressoes, QStringList{QStringLiteral("op-feita|Caixa")});
    EXPECT_FALSE(aImprimir());
}

// The page's print was refused and kept for the failed-print banner, which offers it (or printed it
// already): the next start asks nothing, or the report would come out twice.
TEST_F(EncerramentoTest, aReportTheBannerKeepsIsNotOfferedAgainAtTheNextStart) {
    FechamentoPendenteStore loja(tabelaLocal, clock);
    runTask(loja.registrar(QStringLiteral("u-ana")));
    // Completes the record with the operation's id, as when the back office has answered, so no
    // search among the closings is needed.
    runTask(loja.encerrado(QStringLiteral("op-recusada")));
    QStringList consultadas;
    FechamentoPendenteOfertaServices services = oferta();
    // Claims one report for the banner and notes the ids it is asked about. It captures the list
    // by reference, so `consultadas` must outlive the services.
    services.recusadaNoAviso = [&consultadas](QString operacaoId) -> QCoro::Task<bool> {
        consultadas << operacaoId;
        co_return operacaoId == QStringLiteral("op-recusada");
    };
    // The first start shows no offer, so this answer is left over for the second one below.
    dialogs.offerAnswers = {true};
    runTask(oferecerFechamentoPendente(services));
    EXPECT_EQ(consultadas, QStringList{QStringLiteral("op-recusada")});
    EXPECT_TRUE(dialogs.offers.isEmpty());
    EXPECT_TRUE(impressoes.isEmpty());
    // A report the banner holds is dropped from the table here, which leaves the banner alone in
    // charge of it.
    EXPECT_FALSE(aImprimir());

    // A report the banner never had is offered as before.
    runTask(loja.registrar(QStringLiteral("u-ana")));
    runTask(loja.encerrado(QStringLiteral("op-outra")));
    runTask(oferecerFechamentoPendente(services));
    EXPECT_EQ(impressoes, QStringList{QStringLiteral("op-outra|Caixa")});
}

// The user goes back as a route parameter, which Meu Caixa needs to pass its gate without the
// password page.
TEST_F(EncerramentoTest, backReturnsToMeuCaixaForTheSameUser) {
    auto model = pagina(ana);
    model->voltar();
    drainEvents();
    ASSERT_EQ(replaced(), QStringList{QStringLiteral("MeuCaixa?usuarioPdv")});
    EXPECT_TRUE(query(0, QStringLiteral("usuarioPdv")).contains(QStringLiteral("u-ana")));
}

} // namespace
} // namespace pdv::test
