// The print history, a print's detail and the printer picker as their models see them: over a real
// database with printers on fake links, the sheet, router and password prompt faked.
#include "components/select_printer_from_list/select_printer_from_list_model.h"
#include "pages/impressoes/detalhe_impressao/detalhe_impressao_model.h"
#include "pages/impressoes/historico_impressoes/historico_impressoes_model.h"
#include "pages/impressoes/shared/impressao_texts.h"
#include "unit/pages/impressoes/impressoes_fixture.h"

#include <QAbstractItemModelTester>
#include <QPromise>
#include <QTest>
#include <gtest/gtest.h>

#include <QCoro/QCoroFuture>

namespace pdv::test {
namespace {

using namespace std::chrono_literals;

// Builds lines that differ in name alone, "A", "B", "C" and so on, each sent to the kitchen
// printer and marked as printed.
std::vector<ProdutoPrintingEntity> linhas(int count) {
    std::vector<ProdutoPrintingEntity> out;
    for (int i = 0; i < count; ++i) {
        auto linha = naImpressora(linhaPendente("x", 1), "p-cozinha", true);
        linha.nome = QString(QChar(u'A' + i));
        out.push_back(linha);
    }
    return out;
}

// Two names at most are written out and the rest is a number: five lines give "A, B +3". The
// singular is used for exactly one, so zero takes the plural.
TEST(ImpressaoTexts, productSummaryNamesTwoAndCountsTheRest) {
    EXPECT_EQ(produtosResumoTexto(linhas(1)), QStringLiteral("1 produto • A"));
    EXPECT_EQ(produtosResumoTexto(linhas(2)), QStringLiteral("2 produtos • A, B"));
    EXPECT_EQ(produtosResumoTexto(linhas(3)), QStringLiteral("3 produtos • A, B +1"));
    EXPECT_EQ(produtosResumoTexto(linhas(5)), QStringLiteral("5 produtos • A, B +3"));
    EXPECT_EQ(eventosImpressaoTexto(1), QStringLiteral("1 evento de impressão"));
    EXPECT_EQ(eventosImpressaoTexto(0), QStringLiteral("0 eventos de impressão"));
    EXPECT_EQ(itensTexto(1) + QLatin1Char('/') + itensTexto(2), QStringLiteral("1 item/2 itens"));
    EXPECT_EQ(vezesTexto(1) + QLatin1Char('/') + vezesTexto(3), QStringLiteral("1 vez/3 vezes"));
}

// An outcome without a value is a line the printer has not answered yet; true is printed and false
// is failed. The colour is compared as ARGB with full opacity.
struct StatusCase {
    const char *name;
    std::vector<std::optional<bool>> outcomes;
    const char *texto;
    QRgb cor;
};

TEST(ImpressaoTexts, statusBadgeFromTheLinesAnswers) {
    // One failed line decides the badge whatever the others say. Without a failure, a single
    // printed line is enough for "Sucesso" even beside a pending one, and "Pendente" is left for a
    // group in which nothing was answered.
    const StatusCase cases[] = {
        {"nothing answered", {std::nullopt, std::nullopt}, "Pendente", 0xFF57636C},
        {"pending beside printed", {std::nullopt, true}, "Sucesso", 0xFF0E7A41},
        {"pending beside failed", {std::nullopt, false}, "Com Falhas", 0xFFC34848},
        {"printed and failed", {true, false}, "Com Falhas", 0xFFC34848},
        {"all printed", {true, true}, "Sucesso", 0xFF0E7A41},
    };
    for (const StatusCase &c : cases) {
        SCOPED_TRACE(c.name);
        PrinterJobGroup group;
        for (const auto &outcome : c.outcomes) {
            auto linha = linhaPendente("a", 1);
            linha.success = outcome;
            group.items.push_back(linha);
        }
        const ImpressaoStatus status = impressaoStatus(group);
        EXPECT_EQ(status.texto, QString::fromLatin1(c.texto));
        EXPECT_EQ(status.cor.rgba(), c.cor);
    }
}

TEST(ImpressaoTexts, timeShowsTheDateOnlyForAnotherDay) {
    const QDateTime agora = horaLocal("2026-03-10T15:00:00.000");
    EXPECT_EQ(horaImpressaoTexto(horaLocal("2026-03-10T00:05:00.000"), agora), QStringLiteral("00:05"));
    // What counts is the calendar day and not the hours passed: this print is about 15 hours old
    // and still gets its date.
    EXPECT_EQ(horaImpressaoTexto(horaLocal("2026-03-09T23:55:00.000"), agora), QStringLiteral("09/03 23:55"));
    // The same day and month of the year before is another day too. The short form leaves out the
    // year, which the full form below includes.
    EXPECT_EQ(horaImpressaoTexto(horaLocal("2025-03-10T12:00:00.000"), agora), QStringLiteral("10/03 12:00"));
    EXPECT_EQ(dataHoraCompletaTexto(horaLocal("2026-03-09T23:55:00.000")), QStringLiteral("09/03/2026 23:55"));
}

TEST(ImpressaoTexts, lineDetailTexts) {
    auto linha = linhaPendente("a", 2.5, {complementoImpresso("BACON", 1), complementoImpresso("OVO", 2)},
                               {{QStringLiteral("o1"), QStringLiteral("sem sal")},
                                {QStringLiteral("o2"), QStringLiteral("bem passado")}});
    // The quantity is shown as a whole number, so 2.5 reads as 3.
    EXPECT_EQ(quantidadeLinhaTexto(linha), QStringLiteral("Qtd: 3 • Pedido"));
    linha.isFicha = true;
    linha.quantidade = 2;
    EXPECT_EQ(quantidadeLinhaTexto(linha), QStringLiteral("Qtd: 2 • Ficha"));
    EXPECT_EQ(complementosTexto(linha), QStringLiteral("+ 1x BACON, 2x OVO"));
    EXPECT_EQ(observacoesTexto(linha), QStringLiteral("Obs: sem sal, bem passado"));
    const auto simples = linhaPendente("b", 1);
    // A line without complements or notes gives an empty text, not a lone "+" or "Obs:", so the
    // page can tell that there is nothing to show.
    EXPECT_EQ(complementosTexto(simples), QString());
    EXPECT_EQ(observacoesTexto(simples), QString());
}

class HistoricoImpressoesTest : public ImpressoesFixture {
protected:
    /// ev-mesa went to the kitchen and the bar; ev-outra is another table's; ev-balcao a counter sale's,
    /// printed yesterday; ev-pendente was never dispatched.
    void storeEvents() {
        // Two lines sent to different printers make two cards out of this one event, and the
        // failed line belongs to the bar's card alone.
        store(eventoMesa("ev-mesa", "v-1",
                         {naImpressora(linhaPendente("a", 1), "p-cozinha", true),
                          naImpressora(linhaPendente("b", 1), "p-bar", false)},
                         horaLocal("2026-03-10T12:00:00.000")));
        store(eventoMesa("ev-outra", "v-2", {naImpressora(linhaPendente("c", 1), "p-cozinha", true)},
                         horaLocal("2026-03-10T13:00:00.000")));
        // The counter sale's helper is given no time here, so the date is set on the event before
        // it is stored.
        auto balcao = eventoBalcao("ev-balcao", "v-3", {naImpressora(linhaPendente("d", 1), "p-cozinha", true)});
        balcao.dataImpressao = horaLocal("2026-03-09T20:00:00.000");
        store(balcao);
        // Its line was given no printer. It is the newest event of the kind, so if it were listed
        // by mistake it would come first and shift the card indexes used in these tests.
        store(eventoMesa("ev-pendente", "v-1", {linhaPendente("e", 1)}, horaLocal("2026-03-10T14:00:00.000")));
    }

    // Returns a history that has finished loading. Without a sale id it covers the whole kind;
    // with one it covers that sale.
    std::unique_ptr<HistoricoImpressoesModel> open(TipoVenda tipo, const char *operadorId,
                                                   std::optional<QString> vendaId = std::nullopt) {
        auto model = std::make_unique<HistoricoImpressoesModel>(
            router, services, HistoricoImpressoesParams{tipo, operador(operadorId), std::move(vendaId)});
        runTask(model->loadPrintingJobs());
        return model;
    }

    // Names a card by its event and printer together, because an event id alone repeats when the
    // event went to several printers.
    static QStringList cards(const HistoricoImpressoesModel &model) {
        QStringList out;
        for (const PrinterJobGroup &g : model.groups()) out << g.jobId + QLatin1Char('/') + g.impressoraId;
        return out;
    }
};

TEST_F(HistoricoImpressoesTest, aSaleListsItsOwnEventsAKindListsAllItsSales) {
    storeEvents();
    auto porKind = open(TipoVenda::mesa, "u-garcom");
    // Qt's tester checks the list model when it is attached and again on the signals the model
    // sends while both are alive.
    QAbstractItemModelTester tester(porKind->cards());
    // Newest event first, so 13:00 stands before 12:00. These positions are the indexes the other
    // tests pass on: 0 is ev-outra, 1 is ev-mesa in the kitchen and 2 is ev-mesa at the bar.
    EXPECT_EQ(cards(*porKind), (QStringList{"ev-outra/p-cozinha", "ev-mesa/p-cozinha", "ev-mesa/p-bar"}));
    // The text counts cards and not stored events: two events make three here, as ev-mesa has two
    // printers.
    EXPECT_EQ(porKind->contagemTexto(), QStringLiteral("3 eventos de impressão"));
    EXPECT_FALSE(porKind->isLoading());

    // With a sale id the kind filters nothing.
    auto daVenda = open(TipoVenda::balcao, "u-garcom", QStringLiteral("v-3"));
    // The kind asked for matches this sale, and the sale id narrows the list to its single card.
    EXPECT_EQ(cards(*daVenda), QStringList{"ev-balcao/p-cozinha"});
    EXPECT_EQ(daVenda->contagemTexto(), QStringLiteral("1 evento de impressão"));

    auto balcao = open(TipoVenda::balcao, "u-garcom");
    // A reference into the model's own rows, good for as long as the model lives and is not loaded
    // again.
    const ImpressaoCardRow &row = balcao->cards()->rows().at(0);
    EXPECT_EQ(row.horaTexto, QStringLiteral("09/03 20:00"));
    EXPECT_EQ(row.vendaTexto, QStringLiteral("Venda #BALCAO01"));
    EXPECT_EQ(row.tipoVenda, QStringLiteral("balcao"));
    EXPECT_EQ(porKind->cards()->rows().at(0).horaTexto, QStringLiteral("13:00"));
    EXPECT_EQ(porKind->cards()->rows().at(2).statusTexto, QStringLiteral("Com Falhas"));
}

TEST_F(HistoricoImpressoesTest, aReprintWithoutPrinterBelongsToEveryCardOfItsEvent) {
    storeEvents();
    storeLog("r-todas", "ev-mesa", std::nullopt, "2026-03-10T12:10:00.000");
    storeLog("r-cozinha", "ev-mesa", QStringLiteral("p-cozinha"), "2026-03-10T12:20:00.000");
    storeLog("r-outra", "ev-outra", QStringLiteral("p-cozinha"), "2026-03-10T13:10:00.000");
    auto model = open(TipoVenda::mesa, "u-garcom");
    const auto &rows = model->cards()->rows();
    ASSERT_EQ(rows.size(), 3U);
    // The kitchen's card collects the reprint that names no printer and its own, which makes two.
    // The bar's card gets the first of them alone, and the reprint of ev-outra reaches neither.
    EXPECT_EQ(rows[1].reimpressoesTitulo, QStringLiteral("Reimpressões (2)"));
    // The latest reprint comes first, and the date is written although the reprints are from the
    // current day.
    EXPECT_EQ(rows[1].reimpressoes,
              (QStringList{"Rita • Cozinha • 10/03 12:20", "Rita • Cozinha • 10/03 12:10"}));
    EXPECT_EQ(rows[2].reimpressoesTitulo, QStringLiteral("Reimpressões (1)"));
    EXPECT_EQ(model->groups()[2].reprintLogs.at(0).id, QStringLiteral("r-todas"));
}

TEST_F(HistoricoImpressoesTest, printsAndReprintsThatCantBeReadAreLeftOutCountedAndTheRestShown) {
    storeEvents();
    storeLog("r-cozinha", "ev-mesa", QStringLiteral("p-cozinha"), "2026-03-10T12:20:00.000");
    storeLog("r-ruim", "ev-mesa", QStringLiteral("p-cozinha"), "2026-03-10T12:30:00.000");
    // A database written by another version may hold what this one's tables refuse.
    c().execute(QStringLiteral("CREATE TABLE reprint_log_solto AS SELECT * FROM reprint_log"));
    // CREATE TABLE AS copies columns and rows without the constraints, so the copy that takes the
    // old table's name accepts the NULL written next, which the original would refuse.
    c().execute(QStringLiteral("DROP TABLE reprint_log"));
    c().execute(QStringLiteral("ALTER TABLE reprint_log_solto RENAME TO reprint_log"));
    c().execute(QStringLiteral("UPDATE reprint_log SET nome_responsavel = NULL WHERE id = 'r-ruim'"));
    // SQLite stores text that is no number as it is, even in a numeric column, so the line can be
    // written and fails when it is read.
    c().execute(QStringLiteral("UPDATE produto_printing SET quantidade = 'muito' WHERE order_printing_job_id = 'ev-outra'"));

    auto model = open(TipoVenda::mesa, "u-gerente");
    EXPECT_EQ(model->errorText(), QString());
    // The unreadable line takes its event ev-outra out of the list, while both cards of ev-mesa
    // stay.
    EXPECT_EQ(cards(*model), (QStringList{"ev-mesa/p-cozinha", "ev-mesa/p-bar"}));
    EXPECT_EQ(model->contagemTexto(), QStringLiteral("2 eventos de impressão"));
    // Prints and reprints are counted apart, with a sentence for each kind that had something left
    // out.
    EXPECT_EQ(model->omitidosTexto(), QStringLiteral("1 impressão não pôde ser lida e foi omitida. "
                                                     "1 reimpressão não pôde ser lida e foi omitida."));
    EXPECT_EQ(model->cards()->rows().at(0).reimpressoes, QStringList{"Rita • Cozinha • 10/03 12:20"});

    // The detail reads the reprints by itself and has to keep its own count. The empty last field
    // means that nobody is told when it closes.
    DetalheImpressaoModel detail(router, services, {model->groups()[0], operador("u-gerente"), {}});
    runTask(detail.loadReprintLogs());
    EXPECT_EQ(detail.vezesTexto(), QStringLiteral("1 vez"));
    EXPECT_EQ(detail.omitidosTexto(), QStringLiteral("1 reimpressão não pôde ser lida e foi omitida."));

    c().execute(QStringLiteral("DELETE FROM reprint_log WHERE id = 'r-ruim'"));
    c().execute(QStringLiteral("UPDATE produto_printing SET quantidade = 1 WHERE order_printing_job_id = 'ev-outra'"));
    // Once the rows can be read, a new load brings back the third card and removes the notice, so
    // the count is not carried from one load to the next.
    runTask(model->loadPrintingJobs());
    EXPECT_EQ(model->groupCount(), 3);
    EXPECT_EQ(model->omitidosTexto(), QString());
}

TEST_F(HistoricoImpressoesTest, aFailedLoadKeepsTheCardsAndTellsWhy) {
    storeEvents();
    auto model = open(TipoVenda::mesa, "u-garcom");
    ASSERT_EQ(model->groupCount(), 3);
    // Renaming the table makes the next query fail while the data stays whole, so it can be put
    // back further down.
    c().execute(QStringLiteral("ALTER TABLE order_printing_job RENAME TO guardado"));
    runTask(model->loadPrintingJobs());
    EXPECT_TRUE(model->errorText().startsWith(QStringLiteral("Erro ao carregar histórico: ")))
        << model->errorText().toStdString();
    // The operator reads why in Portuguese; the statement stays in the log.
    for (const char *sql : {"SELECT", "order_printing_job", "no such table"}) {
        EXPECT_FALSE(model->errorText().contains(QLatin1String(sql))) << model->errorText().toStdString();
    }
    // A failed load must not empty the page: the cards of the last good load remain beside the
    // error.
    EXPECT_EQ(model->groupCount(), 3);
    EXPECT_FALSE(model->isLoading());

    c().execute(QStringLiteral("ALTER TABLE guardado RENAME TO order_printing_job"));
    // A load that works clears the earlier error.
    runTask(model->loadPrintingJobs());
    EXPECT_EQ(model->errorText(), QString());
}

TEST_F(HistoricoImpressoesTest, anAllowedOperatorReprintsACardAtOnce) {
    storeEvents();
    auto model = open(TipoVenda::mesa, "u-gerente");
    runTask(model->reimprimirAsync(2));   // ev-mesa on the bar, switched off here since
    // The operator already has the "reimprimir" permission, so nobody is asked for a password.
    EXPECT_EQ(prompter.modals, 0);
    const auto tickets = received();
    ASSERT_EQ(tickets.size(), 1);
    // The port identifies the printer: 9102 is the bar. Its being inactive on this terminal does
    // not stop a reprint of what went there.
    EXPECT_EQ(tickets[0].first, 9102);
    EXPECT_EQ(notifier.sheets, QStringList{"Sucesso | Pedido reimpresso com sucesso"});
    EXPECT_EQ(notifier.kinds.at(0), schema::TiposDeNotificacao::success);
    // The history was read again: the card lists its reprint.
    EXPECT_EQ(model->cards()->rows().at(2).reimpressoesTitulo, QStringLiteral("Reimpressões (1)"));
    EXPECT_TRUE(model->cards()->rows().at(2).reimpressoes.at(0).startsWith(QStringLiteral("Rita Gerente • Bar • ")));
}

TEST_F(HistoricoImpressoesTest, cancellingThePasswordNeitherPrintsNorTells) {
    storeEvents();
    auto model = open(TipoVenda::mesa, "u-garcom");
    // The first password belongs to a user without the permission and is refused; the missing
    // value then closes the prompt. Both happen in the same dialog, hence the single modal.
    prompter.passwords = {QStringLiteral("1111"), std::nullopt};
    runTask(model->reimprimirAsync(0));
    EXPECT_EQ(prompter.modals, 1);
    EXPECT_EQ(prompter.refusals, QStringList{"Usuário não possui permissão"});
    // No connection was even opened, so the permission is settled before the printer is contacted.
    EXPECT_TRUE(network.links.isEmpty());
    EXPECT_TRUE(notifier.sheets.isEmpty());
}

TEST_F(HistoricoImpressoesTest, thePasswordsUserIsRememberedByThePage) {
    storeEvents();
    auto model = open(TipoVenda::mesa, "u-garcom");
    // One password for two reprints. The second has to go through with the user authorised in the
    // first, as the operator who opened the page still lacks the permission.
    prompter.passwords = {QStringLiteral("1234")};
    runTask(model->reimprimirAsync(0));
    runTask(model->reimprimirAsync(1));
    EXPECT_EQ(prompter.modals, 1);
    EXPECT_EQ(received().size(), 2);
    EXPECT_EQ(notifier.sheets.size(), 2);
}

TEST_F(HistoricoImpressoesTest, anUnreachablePrinterIsTold) {
    // This printer's port refuses connections, so the failure comes from connecting and not from
    // the ticket.
    store(eventoMesa("ev-1", "v-1", {naImpressora(linhaPendente("a", 1), "p-desligada", false)},
                     horaLocal("2026-03-10T12:00:00.000")));
    auto model = open(TipoVenda::mesa, "u-gerente");
    runTask(model->reimprimirAsync(0));
    EXPECT_EQ(notifier.sheets,
              QStringList{"Erro | Erro ao reimprimir: Não foi possível conectar com a impressora Desligada"});
    EXPECT_EQ(notifier.kinds.at(0), schema::TiposDeNotificacao::error);
    // A failed attempt must give back its link as well, or the links would pile up with the
    // retries.
    EXPECT_TRUE(everyLinkClosed());
}

TEST_F(HistoricoImpressoesTest, aNewReprintOnTheDetailThenOnTheCard) {
    storeEvents();
    storeLog("r-1", "ev-mesa", QStringLiteral("p-cozinha"), "2026-03-10T12:10:00.000");
    auto history = open(TipoVenda::mesa, "u-gerente");
    history->abrirDetalhe(1);
    ASSERT_EQ(router.went.size(), 1U);
    EXPECT_EQ(router.went[0].name, QStringLiteral("DetalheImpressao"));
    const NavigationExtra &extra = router.went[0].extra;
    // The records travel as std::any, and any_cast throws unless the stored type is exactly the
    // one named. Changing a type on the sending side, even to one that converts, breaks the page
    // that reads it.
    DetalheImpressaoParams params{std::any_cast<PrinterJobGroup>(extra.at(QStringLiteral("group"))),
                                  std::any_cast<UsuarioPdvEntityStruct>(extra.at(QStringLiteral("usuarioPdv"))),
                                  std::any_cast<std::function<void()>>(extra.at(QStringLiteral("onClosed")))};
    auto detail = std::make_unique<DetalheImpressaoModel>(router, services, std::move(params));
    runTask(detail->loadReprintLogs());
    EXPECT_EQ(detail->vezesTexto(), QStringLiteral("1 vez"));

    // The fixture's clock stands at 15:00, so the new reprint is stamped 15:01 and can be told
    // from the stored one.
    clock.advance(1min);
    runTask(detail->reimprimirAsync());
    EXPECT_EQ(detail->vezesTexto(), QStringLiteral("2 vezes"));
    EXPECT_EQ(detail->reimpressoes().at(0).toMap().value(QStringLiteral("detalhe")).toString(),
              QStringLiteral("Cozinha • 10/03/2026 15:01"));
    EXPECT_EQ(notifier.sheets, QStringList{"Sucesso | Pedido reimpresso com sucesso"});
    // The history beneath still shows its old count, because it is not read again while the detail
    // is open.
    EXPECT_EQ(history->cards()->rows().at(1).reimpressoesTitulo, QStringLiteral("Reimpressões (1)"));

    // Destroying the detail is what calls onClosed, the function the history put into the route.
    detail.reset();   // the page is closed: the history reads again
    drainEvents();
    // Nothing here holds the task of that new load, so the test watches for its result. The 15
    // seconds are a ceiling; the wait ends as soon as the title changes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return history->cards()->rows().at(1).reimpressoesTitulo ==
                                             QStringLiteral("Reimpressões (2)"); }, 15'000));
}

TEST_F(HistoricoImpressoesTest, theDetailShowsTheCardInFull) {
    auto linha = naImpressora(linhaPendente("a", 2, {complementoImpresso("BACON", 1)},
                                            {{QStringLiteral("o1"), QStringLiteral("sem sal")}}),
                              "p-cozinha", true);
    // The line keeps its printer but loses its answer. That is how a sent and still unanswered
    // line looks, so it stays on the kitchen's card and shows as pending.
    linha.success.reset();
    store(eventoMesa("ev-1", "v-1", {linha, naImpressora(linhaPendente("b", 1), "p-cozinha", false)},
                     horaLocal("2026-03-10T12:00:00.000")));
    auto history = open(TipoVenda::mesa, "u-gerente");
    // Two lines of one event on one printer share a card, which is why the detail counts two
    // items.
    ASSERT_EQ(history->groupCount(), 1);
    DetalheImpressaoModel detail(router, services, {history->groups()[0], operador("u-gerente"), {}});
    // This is the name kept with the print and not the "Cozinha" registered for the printer, so
    // the detail does not follow the printer's current name.
    EXPECT_EQ(detail.impressoraNome(), QStringLiteral("Impressora p-cozinha"));
    EXPECT_EQ(detail.codigoTexto(), QStringLiteral("#MESAABCD"));
    EXPECT_EQ(detail.horarioTexto(), QStringLiteral("10/03/2026 12:00"));
    EXPECT_TRUE(detail.mostraMesa());
    EXPECT_FALSE(detail.isBalcao());
    EXPECT_EQ(detail.itensTexto(), QStringLiteral("2 itens"));
    const QVariantList rows = detail.linhas();
    ASSERT_EQ(rows.size(), 2);
    const QVariantMap primeira = rows[0].toMap();
    EXPECT_EQ(primeira.value(QStringLiteral("status")).toString(), QStringLiteral("pendente"));
    EXPECT_EQ(primeira.value(QStringLiteral("quantidadeTexto")).toString(), QStringLiteral("Qtd: 2 • Pedido"));
    EXPECT_EQ(primeira.value(QStringLiteral("complementosTexto")).toString(), QStringLiteral("+ 1x BACON"));
    EXPECT_EQ(primeira.value(QStringLiteral("observacoesTexto")).toString(), QStringLiteral("Obs: sem sal"));
    EXPECT_EQ(rows[1].toMap().value(QStringLiteral("status")).toString(), QStringLiteral("falha"));
    EXPECT_TRUE(detail.reimpressoes().isEmpty());
}

TEST_F(HistoricoImpressoesTest, pagesArePushedWithTheirRecordsInTheExtra) {
    openHistoricoImpressoes(router, TipoVenda::balcao, operador("u-garcom"));
    ASSERT_EQ(router.went.size(), 1U);
    EXPECT_EQ(router.went[0].name, QStringLiteral("HistoricoImpressoes"));
    EXPECT_TRUE(router.went[0].query.isEmpty());
    EXPECT_EQ(std::any_cast<TipoVenda>(router.went[0].extra.at(QStringLiteral("tipoVenda"))), TipoVenda::balcao);
    // Without a sale the key is left out altogether instead of being sent empty.
    EXPECT_FALSE(router.went[0].extra.contains(QStringLiteral("vendaId")));
    // Params without their records cannot make a page. The constructors throw, so a badly built
    // route fails at once instead of opening an empty screen.
    EXPECT_THROW(HistoricoImpressoesModel(router, services, {}), RouteBuildError);
    EXPECT_THROW(DetalheImpressaoModel(router, services, {}), RouteBuildError);
}

class SelectPrinterTest : public ImpressoesFixture {
protected:
    // Loads before returning, so the tests find the rows, or the failure, already in place.
    std::unique_ptr<SelectPrinterFromListModel> open(SelectPrinterFromListModel::Options options) {
        auto model = std::make_unique<SelectPrinterFromListModel>(databases, notifier, std::move(options));
        runTask(model->load());
        return model;
    }
    QStringList escolhas;
};

TEST_F(SelectPrinterTest, inactivePrintersAreListedAndChosenLikeActiveOnes) {
    SelectPrinterFromListModel::Options options;
    // The captures of a coroutine lambda live in the closure and not in the coroutine's frame, so
    // the closure has to stay alive until the coroutine ends.
    options.onPrinterSelected = [this](ImpressoraEntityStruct impressora) -> QCoro::Task<> {
        escolhas << impressora.id();
        co_return;
    };
    auto model = open(std::move(options));
    QAbstractItemModelTester tester(model->impressorasModel());
    // All three of the fixture's printers are listed, the inactive bar among them.
    ASSERT_EQ(model->impressorasModel()->rowCount(), 3);
    const QModelIndex bar = model->impressorasModel()->index(1);
    EXPECT_EQ(bar.data(PrinterPickListModel::NomeRole).toString(), QStringLiteral("Bar"));
    EXPECT_EQ(bar.data(PrinterPickListModel::IpRole).toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(bar.data(PrinterPickListModel::ModeloRole).toString(), QStringLiteral("generico"));
    model->selecionar(1);
    EXPECT_TRUE(bar.data(PrinterPickListModel::SelecionadaRole).toBool());
    // Choosing another row takes the mark off the bar. The same index is read before and after, so
    // the change is seen in the row itself.
    model->selecionar(0);
    EXPECT_FALSE(bar.data(PrinterPickListModel::SelecionadaRole).toBool());
    model->selecionar(1);
    runTask(model->imprimirAsync());
    // The choice of row 0 in between leaves no trace: the callback runs once, with the last
    // printer chosen.
    EXPECT_EQ(escolhas, QStringList{"p-bar"});
    EXPECT_TRUE(notifier.sheets.isEmpty());
}

TEST_F(SelectPrinterTest, aPrinterWithoutANameIsListedAsSuch) {
    // An empty name is valid data here. The printer stays in the list under a substitute text and
    // is not counted as unreadable.
    c().execute(QStringLiteral("UPDATE impressora SET nome = '' WHERE id = 'p-desligada'"));
    auto model = open({});
    const QModelIndex semNome = model->impressorasModel()->index(2);
    EXPECT_EQ(semNome.data(PrinterPickListModel::NomeRole).toString(), QStringLiteral("Impressora sem nome"));
    EXPECT_EQ(semNome.data(PrinterPickListModel::ModeloRole).toString(), QStringLiteral("generico"));
    EXPECT_FALSE(semNome.data(PrinterPickListModel::SelecionadaRole).toBool()) << "nothing is chosen at first";
}

TEST_F(SelectPrinterTest, withoutPrintersPrintOnlyWarns) {
    // The printers themselves remain in their table. Removing their link to this terminal is
    // enough to leave the picker empty.
    c().execute(QStringLiteral("DELETE FROM impressora_terminal_map"));
    SelectPrinterFromListModel::Options options;
    options.onPrinterSelected = [this](ImpressoraEntityStruct impressora) -> QCoro::Task<> {
        escolhas << impressora.id();
        co_return;
    };
    auto model = open(std::move(options));
    EXPECT_FALSE(model->hasImpressoras());
    runTask(model->imprimirAsync());
    // Without a chosen printer the caller's function is not run; the press ends in the warning
    // below.
    EXPECT_TRUE(escolhas.isEmpty());
    EXPECT_EQ(notifier.sheets,
              QStringList{"Selecione uma impressora | É necessário selecionar uma impressora para prosseguir."});
    EXPECT_EQ(notifier.kinds.at(0), schema::TiposDeNotificacao::warn);
}

TEST_F(SelectPrinterTest, aFailedListLeavesThePickerEmptyAndSaysWhy) {
    c().execute(QStringLiteral("ALTER TABLE impressora RENAME TO guardada"));
    auto model = open({});
    EXPECT_FALSE(model->hasImpressoras());
    // A failed load is reported once and does not throw out of load(), and its text carries no
    // SQL, as in the history.
    ASSERT_EQ(notifier.failures.size(), 1);
    EXPECT_FALSE(notifier.failures[0].contains(QStringLiteral("SELECT"))) << notifier.failures[0].toStdString();
}

TEST_F(SelectPrinterTest, aPrinterThatCantBeReadIsLeftOutWithTheLineSayingSo) {
    // An ethernet printer synced without its address.
    c().execute(QStringLiteral("UPDATE impressora_terminal_map SET ip = '' WHERE impressora_id = 'p-bar'"));
    auto model = open({});
    // One unreadable printer out of three leaves two and is counted in the line below, instead of
    // failing the whole list.
    EXPECT_EQ(model->impressorasModel()->rowCount(), 2);
    EXPECT_EQ(model->omitidosTexto(), QStringLiteral("1 impressora não pôde ser lida e foi omitida."));
}

TEST_F(SelectPrinterTest, theLayoutIsSummaryUntilDetailedIsPressed) {
    QList<bool> detalhadas;
    SelectPrinterFromListModel::Options options;
    options.showPrintMode = true;
    // With showPrintMode on, the caller gets the layout along with the printer: true for detailed,
    // false for summary.
    options.onPrintWithMode = [&detalhadas](ImpressoraEntityStruct, bool isDetalhada) -> QCoro::Task<> {
        detalhadas << isDetalhada;
        co_return;
    };
    auto model = open(std::move(options));
    model->selecionar(0);
    runTask(model->imprimirAsync());
    model->escolherDetalhada();
    runTask(model->imprimirAsync());
    model->escolherResumida();
    runTask(model->imprimirAsync());
    // The layout is taken at the moment of each print: false before any choice, true after
    // escolherDetalhada and false again after escolherResumida.
    EXPECT_EQ(detalhadas, (QList<bool>{false, true, false}));
}

TEST_F(SelectPrinterTest, pressesWhileTheCallerPrintsAreIgnored) {
    // Stands for a print of unknown length. The callback stays suspended on its future until
    // finish() is called below.
    QPromise<void> impressao;
    impressao.start();
    int chamadas = 0;
    SelectPrinterFromListModel::Options options;
    // Captures locals by reference. They are declared before the model, so they are destroyed
    // after it.
    options.onPrinterSelected = [&](ImpressoraEntityStruct) -> QCoro::Task<> {
        ++chamadas;
        co_await impressao.future();
    };
    auto model = open(std::move(options));
    model->selecionar(0);
    // Runs up to the callback's co_await and returns, leaving the first print under way while the
    // second press is made.
    QCoro::Task<> primeira = model->imprimirAsync();
    EXPECT_TRUE(model->isImprimindo());
    // This press must come back at once. If it waited for the caller's print, runTask would not
    // return, since finish() comes after it.
    runTask(model->imprimirAsync());
    EXPECT_EQ(chamadas, 1);
    impressao.finish();
    runTask(std::move(primeira));
    // The picker is free again only after the caller's coroutine has ended, not when it was
    // started.
    EXPECT_FALSE(model->isImprimindo());
}

} // namespace
} // namespace pdv::test
