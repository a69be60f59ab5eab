// The sales history's model over a real local database: its gate, paging, filters, periods, the live fiscal
// status, failures and the ways out.
#include "app_kit/form_field_controller.h"
#include "app_kit/nav/ff_parameters.h"
#include "app_kit/text_field_controller.h"
#include "components/vendas_filter/vendas_filter_model.h"
#include "support/run_task.h"
#include "ui/gate/protected_gate.h"
#include "unit/pages/venda/historico_fixture.h"

#include <QCoro/QCoroFuture>
#include <QPromise>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace pdv::test {
namespace {

using std::chrono::milliseconds;

// stored() turns this local time to UTC on insert. putVendas adds one minute per index to it, so a
// higher index is a newer sale.
const QDateTime kManha(QDate(2026, 1, 14), QTime(9, 0));   // local time, a Wednesday

// Gives the suite its own name. GoogleTest builds a new fixture object for each test, so the fakes
// start empty and SetUp puts the users in again.
class HistoricoVendasModelTest : public HistoricoFixture {};

// Pages hold ten sales. The first arrives with the opening of the gate, the others through
// loadMoreAsync, and the three views of the list (loadedCount, vendas and the list model's rows)
// must agree after each one.
TEST_F(HistoricoVendasModelTest, twentyFiveSalesArriveTenTenAndFive) {
    putVendas(25, kManha);
    auto m = openAsGerente();
    struct Step {
        int loaded;
        bool hasNext;
    };
    const Step steps[] = {{10, true}, {20, true}, {25, false}};
    for (const Step &s : steps) {
        // The address comparison picks out the first step, which checks the page already loaded by
        // openAsGerente. Asking for more there would shift every expectation by a page.
        if (&s != steps) runTask(m->loadMoreAsync());
        EXPECT_EQ(m->loadedCount(), s.loaded);
        EXPECT_EQ(int(m->vendas().size()), s.loaded);
        EXPECT_EQ(m->vendasList()->rowCount(), s.loaded);
        EXPECT_EQ(m->hasNext(), s.hasNext);
        EXPECT_FALSE(m->isLoadingMore());
    }
    // Newest first, pages joined without a gap or a repeat.
    EXPECT_EQ(m->vendas().front().codigoVenda(), QStringLiteral("C24"));
    EXPECT_EQ(m->vendas().back().codigoVenda(), QStringLiteral("C0"));
    // Twenty-five loaded rows could still hide a repeat that covers a gap, so the distinct codes
    // are counted as well.
    const QStringList todos = codigos(*m);
    EXPECT_EQ(QSet<QString>(todos.begin(), todos.end()).size(), 25);
    // With hasNext() false the call must leave the list as it is, neither starting over nor adding
    // rows again.
    runTask(m->loadMoreAsync());   // no further page
    EXPECT_EQ(m->loadedCount(), 25);
    EXPECT_EQ(m->finalizedCount(), 25);
}

// A sale that can't be read still takes up its place in the page. The newest ten are v24 to v15,
// and v20 among them drops out, which leaves 9. The next ten, v14 to v5, lose v5 and bring the
// list to 18, and the last five make 23. Advancing by the sales kept instead of the rows read
// would ask for v15 a second time.
TEST_F(HistoricoVendasModelTest, salesThatCantBeReadAreLeftOutCountedAndThePagesStillJoin) {
    putVendas(25, kManha);
    // One on the first page and one on the second hold a kind of sale the terminal does not know.
    c().execute(QStringLiteral("UPDATE venda SET tipo_venda = 'drive' WHERE id IN ('v20', 'v5')"));
    auto m = openAsGerente();
    EXPECT_EQ(m->loadedCount(), 9);
    // The text has a singular form for one sale and a plural for more, and its count adds up over
    // the pages loaded so far.
    EXPECT_EQ(m->omitidosTexto(), QStringLiteral("1 venda não pôde ser lida e foi omitida."));
    runTask(m->loadMoreAsync());
    runTask(m->loadMoreAsync());
    EXPECT_EQ(m->loadedCount(), 23);
    EXPECT_FALSE(m->hasNext());
    const QStringList todos = codigos(*m);
    EXPECT_EQ(QSet<QString>(todos.begin(), todos.end()).size(), 23) << "no sale shown twice";
    EXPECT_FALSE(todos.contains(QStringLiteral("C20")));
    EXPECT_EQ(m->omitidosTexto(), QStringLiteral("2 vendas não puderam ser lidas e foram omitidas."));
}

TEST_F(HistoricoVendasModelTest, isLoadingMoreIsSetBeforeThePageIsAskedFor) {
    putVendas(15, kManha);
    auto m = openAsGerente();
    // Keeps the flag's value at each pagingChanged in order. The first value must already be true,
    // since a view that hears the signal reads the flag at that moment.
    QList<bool> seen;
    QObject::connect(m.get(), &HistoricoVendasModel::pagingChanged, m.get(),
                     [&seen, &m] { seen << m->isLoadingMore(); });
    // The five sales left after the first ten fit in this page, so the list ends at 15.
    runTask(m->loadMoreAsync());
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(seen.first());
    EXPECT_FALSE(m->isLoadingMore());
    EXPECT_EQ(m->loadedCount(), 15);
}

TEST_F(HistoricoVendasModelTest, statusChipsAreExclusiveAndFalhaEmptiesWithoutAQuery) {
    const QDateTime t = kManha;
    // One sale is finalized, one cancelled and one both. The third tells whether a filter looks at
    // a single date or at the two together.
    putVenda({.id = "f1", .numero = 1, .codigo = "FIN", .criacao = t, .finalizacao = t});
    putVenda({.id = "c1", .numero = 2, .codigo = "CAN", .criacao = t.addSecs(60), .cancelamento = t.addSecs(90)});
    putVenda({.id = "fc", .numero = 3, .codigo = "FINCAN", .criacao = t.addSecs(120), .finalizacao = t.addSecs(130),
              .cancelamento = t.addSecs(140)});
    auto m = openAsGerente();
    EXPECT_EQ(codigos(*m), (QStringList{"FINCAN", "CAN", "FIN"}));
    // The counts overlap: FINCAN is in both, so three sales give 2 and 2.
    EXPECT_EQ(m->finalizedCount(), 2);
    EXPECT_EQ(m->cancelledCount(), 2);

    // "Concluída" leaves out a sale that was cancelled after being finalized, so FINCAN goes too.
    // The counts follow the filter, which brings the cancelled count down to 0.
    runTask(m->toggleConcluidaAsync());
    EXPECT_EQ(codigos(*m), QStringList{"FIN"});
    EXPECT_EQ(m->cancelledCount(), 0);

    // Choosing one chip turns the other off. Were both to stay on, the two conditions would
    // contradict each other for FINCAN.
    runTask(m->toggleCanceladaAsync());
    EXPECT_FALSE(m->filtroConcluida());
    EXPECT_TRUE(m->filtroCancelada());
    EXPECT_EQ(codigos(*m), (QStringList{"FINCAN", "CAN"}));
    EXPECT_EQ(m->finalizedCount(), 1);   // the cancelled sale that had been finalized

    // This chip empties the list without asking the database, so the counts keep the values of the
    // "Cancelada" load, and with no rows left there are no sales whose fiscal status needs
    // watching.
    runTask(m->toggleFalhaAsync());
    EXPECT_TRUE(m->filtroFalha());
    EXPECT_FALSE(m->filtroCancelada());
    EXPECT_TRUE(m->vendas().empty());
    EXPECT_EQ(m->vendasList()->rowCount(), 0);
    EXPECT_EQ(m->finalizedCount(), 1);   // kept from the last load
    EXPECT_EQ(m->cancelledCount(), 2);
    EXPECT_TRUE(m->watchedIds().isEmpty());

    // A search while "Falha" stays selected lists every status.
    runTask(m->refreshVendas(QStringLiteral("FIN")));
    EXPECT_TRUE(m->filtroFalha());
    EXPECT_EQ(codigos(*m), (QStringList{"FINCAN", "FIN"}));

    // The first tap moves the selection from "Falha" to "Concluída"; the second leaves no chip
    // selected, so all three sales come back.
    runTask(m->toggleConcluidaAsync());
    runTask(m->toggleConcluidaAsync());   // a second tap clears it
    EXPECT_FALSE(m->filtroConcluida());
    EXPECT_EQ(m->vendas().size(), 3u);   // the chips reload with the field's text, which is empty
}

// The filter has two forms, the route's enum and the label shown in the field. The route's value
// must reach both the model and the field's controller, or the screen would show one kind and list
// another.
TEST_F(HistoricoVendasModelTest, theKindStartsAtTheRoutesAndEachChoiceReloads) {
    const QDateTime t = kManha;
    putVenda({.id = "b1", .numero = 1, .codigo = "BAL", .criacao = t, .finalizacao = t});
    putVenda({.id = "m1", .numero = 2, .codigo = "MES", .tipo = "mesa", .criacao = t.addSecs(60),
              .finalizacao = t.addSecs(60), .mesa = QStringLiteral("12")});
    auto m = openAsGerente(TipoVenda::mesa);
    EXPECT_EQ(m->tipoVendaValue(), QStringLiteral("Mesa"));
    EXPECT_EQ(m->tipoVendaValueController()->value().toString(), QStringLiteral("Mesa"));
    EXPECT_EQ(codigos(*m), QStringList{"MES"});
    // The model starts at "Mesa", so the order begins with another kind: each choice then changes
    // the filter, and the last one returns to the start.
    const std::pair<QString, QStringList> choices[] = {
        {QStringLiteral("Balcão"), {"BAL"}}, {QStringLiteral("Todos"), {"MES", "BAL"}}, {QStringLiteral("Mesa"), {"MES"}}};
    for (const auto &[tipo, esperado] : choices) {
        SCOPED_TRACE(tipo.toStdString());
        runTask(m->escolherTipoVendaAsync(tipo));
        EXPECT_EQ(m->tipoVendaValue(), tipo);
        EXPECT_EQ(codigos(*m), esperado);
    }
    EXPECT_EQ(openAsGerente(TipoVenda::balcao)->tipoVendaValue(), QStringLiteral("Balcão"));
    EXPECT_EQ(openAsGerente()->tipoVendaValue(), QStringLiteral("Todos"));
}

TEST_F(HistoricoVendasModelTest, theSearchWaitsTwoHundredMillisecondsAndIsNeverSql) {
    const QDateTime t = kManha;
    // Each sale can be found by "12" in a different way: "ab" by its number, "X12Y" by its code
    // and "zz" by the number of its fiscal note, put in below.
    putVenda({.id = "a", .numero = 12, .codigo = "ab", .criacao = t, .finalizacao = t});
    putVenda({.id = "b", .numero = 7, .codigo = "X12Y", .criacao = t.addSecs(60), .finalizacao = t.addSecs(60)});
    putVenda({.id = "c", .numero = 8, .codigo = "zz", .criacao = t.addSecs(120), .finalizacao = t.addSecs(120)});
    putResumo("r-c", "c", "EMITIDA", 12);
    auto m = openAsGerente();
    ASSERT_EQ(m->vendas().size(), 3u);

    // Typing again restarts the wait. The second text comes 150 ms after the first, so its 200 ms
    // end 350 ms after the first keystroke (150 + 199 + 1), and the text searched is "12".
    m->pesquisar(QStringLiteral("1"));
    clock.advance(milliseconds(150));
    m->pesquisar(QStringLiteral("12"));
    clock.advance(milliseconds(199));
    drainEvents();
    EXPECT_EQ(m->vendas().size(), 3u);   // still resting
    clock.advance(milliseconds(1));
    drainEvents();
    // Number 12, code containing 12, and the note numbered 12.
    EXPECT_EQ(codigos(*m), (QStringList{"zz", "X12Y", "ab"}));
    EXPECT_EQ(m->lastSearch(), QStringLiteral("12"));

    // The typed text is matched as plain text. The quote finds nothing instead of opening the
    // condition to all sales, "%" is no wildcard (else "a%" would find "ab"), "A" finds "ab"
    // because case is ignored, and an empty text lists everything again.
    const std::pair<const char *, QStringList> cases[] = {
        {"' OR 1=1 --", {}}, {"a%", {}}, {"A", {"ab"}}, {"", {"zz", "X12Y", "ab"}}};
    for (const auto &[texto, esperado] : cases) {
        SCOPED_TRACE(texto);
        m->pesquisar(QString::fromUtf8(texto));
        clock.advance(HistoricoVendasModel::searchDebounce);
        drainEvents();
        EXPECT_EQ(codigos(*m), esperado);
        // A failed load shows an error sheet, so an empty list of sheets tells "found nothing"
        // apart from "the query broke".
        EXPECT_TRUE(notifier.sheets.isEmpty());
    }
}

TEST_F(HistoricoVendasModelTest, closingTheScreenDropsAPendingSearch) {
    putVendas(2, kManha);
    auto m = openAsGerente();
    m->pesquisar(QStringLiteral("C1"));
    // Destroys the model while the search is still waiting. The clock belongs to the fixture and
    // outlives it, so a timer left behind would call into freed memory.
    m.reset();
    clock.advance(milliseconds(500));   // would crash or load into a dead model
    drainEvents();
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

// One choice in the period sheet: the local time the clock is set to before the model opens, and
// the codes expected, newest first.
struct PeriodCase {
    const char *what;
    HistoricoVendasModel::Periodo periodo;
    QDateTime agora;
    QStringList esperado;
};

TEST_F(HistoricoVendasModelTest, periodsFromTheSheetIncludeTheLastDayOfTheMonth) {
    // Local times; the stored creation times are UTC.
    putVenda({.id = "dez", .numero = 1, .codigo = "DEZ31", .criacao = QDateTime(QDate(2025, 12, 31), QTime(23, 0)),
              .finalizacao = QDateTime(QDate(2025, 12, 31), QTime(23, 0))});
    // Seventy minutes after DEZ31, on the other side of the month's start. The current month must
    // take this one and leave the other, which needs the limits worked out in local time and then
    // compared with the stored UTC.
    putVenda({.id = "jan1", .numero = 2, .codigo = "JAN01", .criacao = QDateTime(QDate(2026, 1, 1), QTime(0, 10)),
              .finalizacao = QDateTime(QDate(2026, 1, 1), QTime(0, 10))});
    // Six days before 14 January, so it belongs to the last seven days when today counts as one of
    // them.
    putVenda({.id = "jan8", .numero = 3, .codigo = "JAN08", .criacao = QDateTime(QDate(2026, 1, 8), QTime(8, 0)),
              .finalizacao = QDateTime(QDate(2026, 1, 8), QTime(8, 0))});
    putVenda({.id = "jan14", .numero = 4, .codigo = "JAN14", .criacao = QDateTime(QDate(2026, 1, 14), QTime(7, 0)),
              .finalizacao = QDateTime(QDate(2026, 1, 14), QTime(7, 0))});
    // Later than the clock's noon on the 31st, so the month has to run to the end of its last day
    // and not just to the present moment. In the two cases set on the 14th this sale lies in the
    // future and stays out.
    putVenda({.id = "jan31", .numero = 5, .codigo = "JAN31", .criacao = QDateTime(QDate(2026, 1, 31), QTime(23, 30)),
              .finalizacao = QDateTime(QDate(2026, 1, 31), QTime(23, 30))});
    const std::vector<PeriodCase> cases = {
        {"hoje", HistoricoVendasModel::Periodo::Hoje, QDateTime(QDate(2026, 1, 14), QTime(12, 0)), {"JAN14"}},
        {"últimos 7 dias numa quarta", HistoricoVendasModel::Periodo::Ultimos7Dias,
         QDateTime(QDate(2026, 1, 14), QTime(12, 0)), {"JAN14", "JAN08"}},
        {"mês atual no dia 31", HistoricoVendasModel::Periodo::MesAtual, QDateTime(QDate(2026, 1, 31), QTime(12, 0)),
         {"JAN31", "JAN14", "JAN08", "JAN01"}},
    };
    // Within the loop c is the case and hides the fixture's c(), so the sales have to be put in
    // before it. Each case opens a new model over the same five sales.
    for (const PeriodCase &c : cases) {
        SCOPED_TRACE(c.what);
        clock.setNow(c.agora);
        auto m = openAsGerente();
        m->abrirPeriodo();
        ASSERT_NE(m->periodoSheet(), nullptr);
        // The spy has to be in place before the choice, as the signal comes while escolherAsync
        // runs.
        QSignalSpy fechou(m.get(), &HistoricoVendasModel::periodoSheetCloseRequested);
        // The sheet has an enum of its own. Whatever is neither Hoje nor MesAtual falls to
        // Ultimos7Dias here, so a new period needs its own branch.
        const VendasFilterModel::Opcao opcao = c.periodo == HistoricoVendasModel::Periodo::Hoje
                                                   ? VendasFilterModel::Opcao::Hoje
                                               : c.periodo == HistoricoVendasModel::Periodo::MesAtual
                                                   ? VendasFilterModel::Opcao::MesAtual
                                                   : VendasFilterModel::Opcao::Ultimos7Dias;
        runTask(m->periodoSheet()->escolherAsync(opcao));
        EXPECT_TRUE(m->filtroDataAtivo());
        EXPECT_EQ(codigos(*m), c.esperado);
        EXPECT_EQ(fechou.count(), 1);   // closed once the load had ended
        // Stands for the view reporting that the sheet is gone. The model then lets go of the
        // sheet's model, and periodoSheet() is null until the next abrirPeriodo().
        m->periodoFechado();
        EXPECT_EQ(m->periodoSheet(), nullptr);

        // Clearing removes the limits and reloads, so all five sales return, whatever the period
        // was.
        runTask(m->limparPeriodoAsync());
        EXPECT_FALSE(m->filtroDataAtivo());
        EXPECT_FALSE(m->dataInicio().has_value());
        EXPECT_EQ(m->vendas().size(), 5u);
    }
}

TEST_F(HistoricoVendasModelTest, theCloseCrossLeavesThePeriodAlone) {
    putVendas(3, kManha);
    auto m = openAsGerente();
    m->abrirPeriodo();
    QSignalSpy fechou(m.get(), &HistoricoVendasModel::periodoSheetCloseRequested);
    // The cross asks for closing through the same signal as a finished choice, but runs no choice,
    // so no date filter is set and the list stays as it was.
    m->periodoSheet()->fechar();
    EXPECT_EQ(fechou.count(), 1);
    m->periodoFechado();
    EXPECT_FALSE(m->filtroDataAtivo());
    EXPECT_EQ(m->vendas().size(), 3u);
}

TEST_F(HistoricoVendasModelTest, anEmittedNoteTurnsTheRowWithoutAReload) {
    putVendas(3, kManha);
    // Belongs to the oldest sale. With the newest first, v0 is on row 2 and v2 on row 0.
    putResumo("r0-old", "v0", "PENDENTE", 5, "2026-01-01T10:00:00.000Z");
    auto m = openAsGerente();
    drainEvents();
    const auto statusOf = [&m](int row) {
        return m->vendasList()->data(m->vendasList()->index(row), HistoricoVendaListModel::StatusTextoRole).toString();
    };
    ASSERT_EQ(m->vendas().size(), 3u);
    EXPECT_EQ(statusOf(2), QStringLiteral("Nota pendente"));
    EXPECT_EQ(statusOf(0), QStringLiteral("Venda sem nota fiscal emitida"));
    EXPECT_EQ(m->watchedIds(), (QSet<QString>{"v0", "v1", "v2"}));

    // Set up after the first load has settled, so the spies count just what the new note causes.
    QSignalSpy redraws(m->vendasList(), &QAbstractItemModel::dataChanged);
    QSignalSpy resets(m->vendasList(), &QAbstractItemModel::modelReset);
    putResumo("r2", "v2", "EMITIDA", 40);
    drainEvents();
    EXPECT_EQ(statusOf(0), QStringLiteral("Nota emitida"));
    EXPECT_EQ(m->vendas().front().resumoFiscal().numero(), 40);
    // One dataChanged and no reset: the row is redrawn in place. A reset would make the view
    // rebuild its rows and could lose the scroll position.
    EXPECT_EQ(redraws.count(), 1);
    EXPECT_EQ(resets.count(), 0);

    // A change to a summary of a sale not listed re-runs the watch and changes nothing on screen.
    putResumo("r-outra", "outra", "EMITIDA", 41);
    drainEvents();
    EXPECT_EQ(redraws.count(), 1);

    // The same listed ids after a reload keep the watch; an emptied list ends it.
    runTask(m->refreshVendas());
    EXPECT_EQ(m->watchedIds().size(), 3);
    runTask(m->toggleFalhaAsync());
    EXPECT_TRUE(m->watchedIds().isEmpty());
}

TEST_F(HistoricoVendasModelTest, aFailedLoadIsShownAndKeepsWhatWasListed) {
    putVendas(12, kManha);
    auto m = openAsGerente();
    ASSERT_EQ(m->loadedCount(), 10);
    // With the table under another name, each later query on venda fails while the rows themselves
    // stay intact.
    c().execute(QStringLiteral("ALTER TABLE venda RENAME TO venda_fora"));
    // Two loads fail in different ways of asking, a filter change and a further page, and each
    // must show its own error sheet.
    runTask(m->toggleConcluidaAsync());
    runTask(m->loadMoreAsync());
    ASSERT_EQ(notifier.sheets.size(), 2);
    EXPECT_TRUE(notifier.sheets[0].startsWith(QStringLiteral("Erro | "))) << notifier.sheets[0].toStdString();
    // The list, the total and hasNext() are replaced after a load succeeds. Ten rows are still
    // listed out of twelve finalized, so there is still a page to ask for.
    EXPECT_EQ(m->loadedCount(), 10);
    EXPECT_EQ(m->finalizedCount(), 12);
    EXPECT_TRUE(m->hasNext());
    EXPECT_FALSE(m->isLoadingMore());   // scrolling may ask again

    // The period sheet stays open when its load failed.
    m->abrirPeriodo();
    QSignalSpy fechou(m.get(), &HistoricoVendasModel::periodoSheetCloseRequested);
    runTask(m->periodoSheet()->escolherAsync(VendasFilterModel::Opcao::Hoje));
    EXPECT_EQ(fechou.count(), 0);
    // The choice must be released after a failure too. While one is marked as running the sheet
    // ignores further presses, and the user could not try again.
    EXPECT_EQ(m->periodoSheet()->emExecucao(), VendasFilterModel::Opcao::Nenhuma);
}

// ---- the gate

TEST_F(HistoricoVendasModelTest, aContextSalesResponsibleWithTheRightSeesTheListAtOnce) {
    putVendas(2, kManha);
    HistoricoVendasParams p;
    p.tipoVenda = TipoVenda::mesa;
    VendaEntityStruct ctx;
    ctx.setUltimoResponsavel(usuario("u-hist"));
    p.vendaContext = ctx;
    // Has no right to the history. If this user were checked first, the prompt would open and the
    // modal count below would not be 0.
    p.usuarioPdv = usuario("u-caixa");   // the context sale's responsible decides
    auto m = open(std::move(p));
    EXPECT_EQ(m->gate()->status(), ProtectedGate::Status::Authorized);
    EXPECT_EQ(prompter.modals, 0);
}

TEST_F(HistoricoVendasModelTest, dialogModeRefusalsKeepTheDialogAndAGoodPasswordLoads) {
    putVendas(2, kManha);
    // In order: a password nobody has, the inactive user's, that of a user without the right, and
    // a good one. The prompter types them all into one modal, because each refusal arrives as a
    // PdvError it catches before going on to the next.
    prompter.passwords = {QStringLiteral("0000"), QStringLiteral("5555"), QStringLiteral("1111"),
                          QStringLiteral("1234")};
    HistoricoVendasParams p;
    VendaEntityStruct ctx;   // no last responsible: an empty user asks
    p.vendaContext = ctx;
    p.tipoVenda = TipoVenda::balcao;
    auto m = open(std::move(p));
    EXPECT_EQ(prompter.modals, 1);
    EXPECT_EQ(prompter.refusals, (QStringList{"Senha incorreta", "Usuário não possui permissão",
                                              "Usuário não possui permissão"}));
    EXPECT_EQ(m->gate()->status(), ProtectedGate::Status::Authorized);
    EXPECT_EQ(m->vendas().size(), 2u);
    ASSERT_TRUE(m->gate()->currentUser().has_value());
    // The gate keeps the user who typed the password, which is what later routes pass on as
    // usuarioPdvAcesso.
    EXPECT_EQ(m->gate()->currentUser()->id(), QStringLiteral("u-hist"));
}

TEST_F(HistoricoVendasModelTest, cancellingTheDialogLeavesAndLoadsNothing) {
    putVendas(2, kManha);
    // An empty entry makes the prompter stop typing and run the renderer's onCancel, and that
    // sends the screen home.
    prompter.passwords = {std::nullopt};
    // Without a context sale or a user there is nobody to check, so the gate has to ask.
    auto m = open({});
    drainEvents();
    EXPECT_EQ(m->gate()->status(), ProtectedGate::Status::Denied);
    EXPECT_TRUE(m->vendas().empty());
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("HomePage"));
}

TEST_F(HistoricoVendasModelTest, pageModeReopensTheHistoryForWhoTypedThePassword) {
    HistoricoVendasParams p;
    p.tipoVenda = TipoVenda::mesa;
    p.usuarioPdv = usuario("u-caixa");
    // Makes the gate hand its renderer and success callback to renderPage() instead of opening a
    // modal. The prompter keeps both, so the test can act as the password page.
    p.passwordInputStrategy = ProtectedRenderType::page;
    auto m = open(std::move(p));
    EXPECT_EQ(prompter.pages, 1);
    ASSERT_TRUE(prompter.pageSuccess);
    m.reset();   // the password page has taken the history's place
    // Both kept callbacks run after the model is gone, so neither may depend on it: what they need
    // has to be held by the callbacks themselves.
    const UsuarioPdvEntity gerente = runTask(prompter.lastRenderer.authorizeByPassword(QStringLiteral("1234")));
    runTask(prompter.pageSuccess(gerente, nullptr));
    drainEvents();
    ASSERT_EQ(router.replaced.size(), 1u);
    const FakeRouter::Navigation &n = router.replaced[0];
    EXPECT_EQ(n.name, QStringLiteral("HistoricoVendas"));
    EXPECT_EQ(n.query.value(QStringLiteral("tipoVenda")), QStringLiteral("mesa"));
    EXPECT_EQ(n.query.value(QStringLiteral("passwordInputStrategy")), QStringLiteral("page"));
    // Two users travel in the route: usuarioPdvAcesso is who gave access, while usuarioPdv stays
    // the one who was at the terminal. Mixing them up would put later actions under the wrong
    // person.
    const auto acesso = deserializeParam<UsuarioPdvEntityStruct>(n.query.value(QStringLiteral("usuarioPdvAcesso")));
    ASSERT_TRUE(acesso.has_value());
    EXPECT_EQ(acesso->id(), QStringLiteral("u-hist"));
    // The password must not travel with the user. The raw parameter is searched as well, which
    // would catch it under any other field of the serialized user.
    EXPECT_FALSE(acesso->hasPassword());
    EXPECT_FALSE(n.query.value(QStringLiteral("usuarioPdvAcesso")).contains(QStringLiteral("1234")));
    EXPECT_EQ(deserializeParam<UsuarioPdvEntityStruct>(n.query.value(QStringLiteral("usuarioPdv")))->id(),
              QStringLiteral("u-caixa"));

    // The reopened history passes its gate at once and loads.
    putVendas(1, kManha);
    HistoricoVendasParams reaberto;
    reaberto.tipoVenda = TipoVenda::mesa;
    reaberto.usuarioPdv = usuario("u-caixa");
    reaberto.usuarioPdvAcesso = acesso;
    reaberto.passwordInputStrategy = ProtectedRenderType::page;
    auto segundo = open(std::move(reaberto));
    // The access user has the right, so the gate passes without a prompt and the page count stays
    // at 1. Asking again here would send the user round in a loop.
    EXPECT_EQ(segundo->gate()->status(), ProtectedGate::Status::Authorized);
    EXPECT_EQ(prompter.pages, 1);
}

// ---- ways out

struct BackCase {
    // Goes to SCOPED_TRACE, so that a failure in the loop names its case.
    const char *what;
    std::optional<TipoVenda> tipo;
    bool comContexto;
    const char *rota;
    QStringList chaves;
};

TEST_F(HistoricoVendasModelTest, backGoesToTheSaleScreenItCameFromOrHome) {
    VendaEntityStruct ctx;
    ctx.setId(QStringLiteral("ctx-1"));
    ctx.setUltimoResponsavel(usuario("u-hist"));
    MesaInfoStruct mesa;
    mesa.setNumeroMesa(QStringLiteral("7"));
    ctx.setMesaInfo(mesa);
    const std::vector<BackCase> cases = {
        {"balcão", TipoVenda::balcao, true, "VendaBalcao", {"existentVenda", "existentVendaContext", "usuarioPdv"}},
        {"mesa", TipoVenda::mesa, true, "VendaMesa",
         {"existentMesa", "fromContext", "mesaIdFromList", "mesaNumber", "usuarioPdv"}},
        {"mesa sem venda (mesas abertas)", TipoVenda::mesa, false, "HomePage", {}},
        {"início", std::nullopt, false, "HomePage", {}},
    };
    for (const BackCase &c : cases) {
        SCOPED_TRACE(c.what);
        // The router is shared by all the cases and keeps every navigation, so its list is emptied
        // to let each case expect exactly one.
        router.replaced.clear();
        HistoricoVendasParams p;
        p.tipoVenda = c.tipo;
        // The kind alone is not enough to go back to a sale's screen: "mesa" with a context sale
        // returns to VendaMesa, and without one it goes to the home page.
        if (c.comContexto) p.vendaContext = ctx;
        p.usuarioPdv = usuario("u-hist");
        auto m = open(std::move(p));
        m->voltar();
        drainEvents();
        ASSERT_EQ(router.replaced.size(), 1u);
        EXPECT_EQ(router.replaced[0].name, QString::fromLatin1(c.rota));
        // The lists are compared in order, so the expected keys are written alphabetically, as
        // query.keys() gives them.
        EXPECT_EQ(router.replaced[0].query.keys(), c.chaves);
        if (QString::fromLatin1(c.rota) == QStringLiteral("VendaMesa")) {
            EXPECT_EQ(router.replaced[0].query.value(QStringLiteral("mesaNumber")), QStringLiteral("7"));
            // The key is in the route but its value is empty; the table is found by the number
            // taken from the context sale.
            EXPECT_EQ(router.replaced[0].query.value(QStringLiteral("mesaIdFromList")), QString());
        }
    }
}

TEST_F(HistoricoVendasModelTest, aRowOpensItsStatementFromBottomToTop) {
    putVendas(2, kManha);
    auto m = openAsGerente(TipoVenda::balcao);
    // Row 1 is the older of the two sales, C0. Using the second row shows that the index reaches
    // the right sale.
    m->abrirVenda(1);
    drainEvents();
    ASSERT_EQ(router.replaced.size(), 1u);
    // Refers into the router's list, so it is good as long as no further navigation is recorded.
    const FakeRouter::Navigation &n = router.replaced[0];
    EXPECT_EQ(n.name, QStringLiteral("ExtratoVenda"));
    ASSERT_TRUE(n.transition.has_value());
    EXPECT_EQ(n.transition->transitionType, TransitionType::BottomToTop);
    EXPECT_EQ(n.transition->duration, milliseconds(600));
    // The list holds what its rows show; the statement gets the sale whole, read as it opens.
    EXPECT_TRUE(m->vendas()[1].ultimoResponsavel().id().isEmpty());
    // Read as the statement's route reads it.
    const FFParameters params({}, n.query, n.extra);
    const std::optional<VendaEntityStruct> venda = params.getParam<VendaEntityStruct>(QStringLiteral("venda"));
    ASSERT_TRUE(venda.has_value());
    EXPECT_EQ(venda->codigoVenda(), QStringLiteral("C0"));
    // The user putVenda writes as the last responsible. The listed sale has this field empty, so
    // its value here shows that the sale was read again from the database.
    EXPECT_EQ(venda->ultimoResponsavel().id(), QStringLiteral("u-caixa"));
    EXPECT_EQ(n.query.value(QStringLiteral("tipoVenda")), QStringLiteral("balcao"));
    EXPECT_EQ(n.query.value(QStringLiteral("passwordInputStrategy")), QStringLiteral("dialog"));
    EXPECT_EQ(deserializeParam<UsuarioPdvEntityStruct>(n.query.value(QStringLiteral("usuarioPdvAcesso")))->id(),
              QStringLiteral("u-hist"));
    // Opened without a context sale, the route must leave the parameter out. An empty sale in its
    // place would look like one to go back to.
    EXPECT_FALSE(params.getParam<VendaEntityStruct>(QStringLiteral("vendaContext")).has_value());
}

// Opened from a sale's screen, the statement keeps that sale to go back to it.
TEST_F(HistoricoVendasModelTest, theStatementKeepsTheSaleTheHistoryWasOpenedFrom) {
    putVendas(1, kManha);
    VendaEntityStruct ctx;
    ctx.setId(QStringLiteral("ctx-1"));
    ctx.setUltimoResponsavel(usuario("u-hist"));
    HistoricoVendasParams p;
    p.tipoVenda = TipoVenda::balcao;
    p.vendaContext = ctx;
    p.usuarioPdv = usuario("u-hist");
    auto m = open(std::move(p));
    // Two sales now travel together: the opened row as "venda" and the one the history came from
    // as "vendaContext". Each has to arrive under its own name.
    m->abrirVenda(0);
    drainEvents();
    ASSERT_EQ(router.replaced.size(), 1u);
    const FFParameters params({}, router.replaced[0].query, router.replaced[0].extra);
    const std::optional<VendaEntityStruct> contexto = params.getParam<VendaEntityStruct>(QStringLiteral("vendaContext"));
    ASSERT_TRUE(contexto.has_value());
    EXPECT_EQ(contexto->id(), QStringLiteral("ctx-1"));
    EXPECT_EQ(params.getParam<VendaEntityStruct>(QStringLiteral("venda"))->codigoVenda(), QStringLiteral("C0"));
}

TEST_F(HistoricoVendasModelTest, rowsShowTheirTexts) {
    const QDateTime fin(QDate(2026, 1, 14), QTime(15, 5));   // a Wednesday, local time
    // Finalized at 15:05 and cancelled an hour later, at 16:05. The row must show the first of the
    // two.
    putVenda({.id = "m", .numero = 1, .codigo = "MESA1", .tipo = "mesa", .criacao = fin, .finalizacao = fin,
              .cancelamento = fin.addSecs(3600), .mesa = QStringLiteral("12"), .valorFinal = 1234.5});
    // Created a minute after the other sale, which puts it on row 0. It has no code and no
    // finalization, so both fallbacks show: a bare "#" and the time of the cancellation.
    putVenda({.id = "c", .numero = 2, .codigo = "", .criacao = fin.addSecs(60),
              .cancelamento = QDateTime(QDate(2026, 1, 15), QTime(9, 30)), .valorFinal = 0});
    auto m = openAsGerente();
    const HistoricoVendaListModel &rows = *m->vendasList();
    ASSERT_EQ(rows.rowCount(), 2);
    const HistoricoVendaRow &cancelada = rows.rows()[0];
    EXPECT_EQ(cancelada.codigoTexto, QStringLiteral("#"));
    EXPECT_TRUE(cancelada.cancelada);
    EXPECT_EQ(cancelada.horaTexto, QStringLiteral("09:30"));   // never finalized: the cancellation's time
    EXPECT_EQ(cancelada.valorTexto, QStringLiteral("0,00"));
    const HistoricoVendaRow &mesa = rows.rows()[1];
    EXPECT_EQ(mesa.codigoTexto, QStringLiteral("#MESA1"));
    EXPECT_EQ(mesa.tipoVenda, QStringLiteral("mesa"));
    EXPECT_EQ(mesa.numeroMesa, QStringLiteral("12"));
    EXPECT_EQ(mesa.horaTexto, QStringLiteral("15:05"));   // finalized, later cancelled: the finalization
    EXPECT_TRUE(mesa.cancelada);
    // Written the Brazilian way, with a dot for thousands and a comma before two decimals.
    EXPECT_EQ(mesa.valorTexto, QStringLiteral("1.234,50"));   // the total stored with the sale
    EXPECT_FALSE(mesa.dataTexto.isEmpty());
    // A sale with nothing but a total gives the row's function its emptiest input: with no dates
    // the date text must be empty, not a made-up day.
    VendaEntityStruct valor;
    valor.setValorFinal(1234.5);
    EXPECT_EQ(historicoVendaRow(valor, clock).valorTexto, QStringLiteral("1.234,50"));
    EXPECT_EQ(historicoVendaRow(valor, clock).codigoTexto, QStringLiteral("#"));
    EXPECT_EQ(historicoVendaRow(valor, clock).dataTexto, QString());
    // An unknown status reads the same as a sale without any fiscal summary, and is marked as
    // struck through.
    EXPECT_EQ(historicoStatusNota(StatusNotaFiscal::UNKOWN).texto, QStringLiteral("Venda sem nota fiscal emitida"));
    EXPECT_TRUE(historicoStatusNota(StatusNotaFiscal::UNKOWN).riscado);
    EXPECT_EQ(historicoStatusNota(StatusNotaFiscal::EM_FILA).texto, QStringLiteral("Nota em fila"));
}

// ---- the period sheet on its own

TEST(VendasFilterModel, aSecondPressWhileTheCallbackRunsIsIgnored) {
    int hoje = 0;
    // Holds the callback open: its co_await does not return until the promise is finished, so the
    // later presses surely come while the first is running.
    QPromise<void> liberar;
    liberar.start();
    QFuture<void> espera = liberar.future();
    VendasFilterModel m(
        [&hoje, espera]() -> QCoro::Task<> {
            ++hoje;
            co_await espera;
        },
        {}, {});
    // Unlike escolherAsync, this returns as soon as the callback is suspended, so the next presses
    // can follow at once. Neither the same option nor a different one may start while it runs.
    m.escolher(VendasFilterModel::Opcao::Hoje);
    m.escolher(VendasFilterModel::Opcao::Hoje);
    m.escolher(VendasFilterModel::Opcao::MesAtual);
    EXPECT_EQ(m.emExecucao(), VendasFilterModel::Opcao::Hoje);
    liberar.finish();
    // The waiting coroutine goes on through the event loop, so the events must be handled before
    // the count and the released choice can be checked.
    drainEvents();
    EXPECT_EQ(hoje, 1);
    EXPECT_EQ(m.emExecucao(), VendasFilterModel::Opcao::Nenhuma);
}

} // namespace
} // namespace pdv::test
