/*
 * Tests how print events are split into cards, one per event and printer, and what reprinting a
 * card does. The grouping tests work on plain values. The ReprintTest cases store an event, take
 * one printer's card from it, pass the card with a user to the reprint use case, and then look at
 * the tickets received, the connections and the stored logs. TovraAppState is shared by the whole
 * process, so the fixture loads it for each test and marks it not loaded afterwards.
 */
#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"
#include "core/print/application/services/printer_job_grouper.h"
#include "core/print/application/use_cases/reprint_use_cases.h"
#include "core/print/factories/make_reprint_use_cases.h"
#include "core/print/infra/repositories/reprint_log_db_repository.h"
#include "core/shared/cache/tovra_app_state.h"
#include "unit/core/shared/terminal_context_fakes.h"
#include "unit/core/print/print_db_fixture.h"
#include "unit/core/print/print_events.h"

#include <gtest/gtest.h>

namespace pdv::reprint_test {
namespace {

using namespace std::chrono_literals;
using test::horaLocal;
using test::linhaPendente;
using test::naImpressora;
using test::runTask;

// Writes each group as event/printer[lines] plus its marks, so that one list comparison covers
// order, contents and flags. A failed line a of ev-1 on bar becomes "ev-1/bar[a] falha".
QStringList cards(const std::vector<PrinterJobGroup> &groups) {
    QStringList out;
    for (const auto &g : groups) {
        QStringList items;
        for (const auto &i : g.items) items << i.produtoLancadoId;
        out << g.jobId + QLatin1Char('/') + g.impressoraId + QLatin1Char('[') + items.join(QLatin1Char(',')) +
                   QLatin1Char(']') + (g.isFicha ? QStringLiteral(" ficha") : QString()) +
                   (g.hasFailure() ? QStringLiteral(" falha") : QString());
    }
    return out;
}

TEST(PrinterJobGrouper, oneCardPerEventAndPrinterNewestFirstWithoutPendingLines) {
    // Line a was sent to two printers and so appears in two cards. Its failure on bar must mark
    // that card alone and leave the one for coz unmarked.
    const auto antigo = test::eventoMesa("ev-1", "v-1",
                                         {naImpressora(linhaPendente("a", 1), "coz", true),
                                          naImpressora(linhaPendente("a", 1), "bar", false),
                                          naImpressora(linhaPendente("b", 1), "coz", true)},
                                         horaLocal("2026-03-10T12:00:00.000"));
    // Its only line has no printer yet, so ev-2 yields no card at all, although it is more recent
    // than ev-1.
    const auto pendente = test::eventoMesa("ev-2", "v-1", {linhaPendente("c", 1)}, horaLocal("2026-03-10T12:30:00.000"));
    auto semResposta = naImpressora(linhaPendente("d", 2), "fichas", true, true);
    // A line without an answer is not a failure: the card of ev-3 is expected without "falha".
    semResposta.success.reset();
    const auto novo = test::eventoBalcao("ev-3", "v-2", {semResposta});   // no print time: counts as now

    const auto groups =
        PrinterJobGrouper::groupJobsByPrinter({antigo, pendente, novo}, horaLocal("2026-03-10T13:00:00.000"));
    // ev-3 has no time and takes the 13:00 passed in, which puts it ahead of ev-1 at 12:00. Within
    // ev-1 the cards keep the order in which their printers first appear, coz before bar.
    EXPECT_EQ(cards(groups), (QStringList{"ev-3/fichas[d] ficha", "ev-1/coz[a,b]", "ev-1/bar[a] falha"}));
    EXPECT_EQ(groups[0].numeroMesa, QString());
    EXPECT_EQ(groups[0].tipoVenda, QStringLiteral("balcao"));
    EXPECT_EQ(groups[1].numeroMesa, QStringLiteral("12"));
    EXPECT_EQ(groups[1].toString(), QStringLiteral("PrinterJobGroup(printer: Impressora coz, items: 2, venda: MESAABCD)"));
}

TEST(PrinterJobGroup, ownsTheLogsOfItsEventOnItsPrinterOrOnNone) {
    PrinterJobGroup group;
    group.jobId = QStringLiteral("ev-1");
    group.impressoraId = QStringLiteral("coz");
    ReprintLogEntity log;
    // The log names no printer at this point, so it belongs to whichever card of ev-1 is asked.
    log.orderPrintingJobId = QStringLiteral("ev-1");
    EXPECT_TRUE(group.owns(log));
    log.impressoraId = QStringLiteral("coz");
    EXPECT_TRUE(group.owns(log));
    log.impressoraId = QStringLiteral("bar");
    EXPECT_FALSE(group.owns(log));
    // The printer is cleared again so that the refusal below can come from the other event id and
    // nothing else.
    log.impressoraId.reset();
    log.orderPrintingJobId = QStringLiteral("ev-2");
    EXPECT_FALSE(group.owns(log));
    // copyWith replaces the logs without asking owns(): this log is now of ev-2 and is still
    // taken. With an empty list the copy equals the original, which had no logs.
    const auto copia = group.copyWith({log});
    EXPECT_EQ(copia.reprintLogs.size(), 1U);
    EXPECT_EQ(copia.copyWith({}), group);
}

// Adds to the database fixture three printers, a user who may reprint and a loaded application
// state. The helpers take an event to its card, reprint the card and read back the logs.
class ReprintTest : public test::PrintDbFixture {
protected:
    ReprintTest() {
        putPrinter({"p-cozinha", "Cozinha", 9101, false});   // switched off for this terminal since
        putPrinter({"p-fichas", "Fichas", 9102, true, true});
        putPrinter({"p-desligada", "Desligada", portaDesligada});
        reimprime.id = QStringLiteral("u-rita");
        reimprime.nome = QStringLiteral("Rita");
        // Reprinting needs both an active user and the permission below; the failure test removes
        // them one at a time.
        reimprime.ativo = true;
        reimprime.perfilPdv.reimprimir = true;
        // Tokens carry the session's terminal code.
        TovraAppState::markNotLoaded();
        runTask(TovraAppState::init(std::make_shared<ConfiguracoesDbRepository>(db, QStringLiteral("e1")),
                                    std::make_shared<test::EmpresaComLogo>(), test::windows));
    }
    // The state was loaded from this fixture's database, so it must not pass for loaded once the
    // test is over.
    ~ReprintTest() override { TovraAppState::markNotLoaded(); }

    // Stores the event and also groups it in memory. Storing matters because the reprint looks the
    // event up by its id and fails when there is none. If the printer has no card the test is
    // marked as failed, but it runs on with an empty group.
    PrinterJobGroup storedGroup(const OrderPrintingJobEntity &event, const char *impressoraId) {
        (void)runTask(events->createPrintEvent(event));
        for (const auto &g : PrinterJobGrouper::groupJobsByPrinter({event}))
            if (g.impressoraId == QString::fromLatin1(impressoraId)) return g;
        ADD_FAILURE() << "no group for " << impressoraId;
        return {};
    }
    void reprint(const PrinterJobGroup &group, const UsuarioPdvEntity &usuario) {
        // The use case is chosen from the card itself: its token flag, and its sale type, where
        // anything other than "balcao" is treated as a table sale.
        const auto useCase = makeReprintOrderJobUseCase(group.isFicha, group.tipoVenda == QLatin1String("balcao")
                                                                           ? TipoVenda::balcao
                                                                           : TipoVenda::mesa,
                                                        databases, &clock);
        runTask(useCase->execute(group, group.jobId, usuario));
    }
    std::vector<ReprintLogEntity> logs(const QString &eventId) {
        return runTask(makeFindManyReprintLogsUseCase(databases)->execute({eventId}));
    }

    UsuarioPdvEntity reimprime;
};

TEST_F(ReprintTest, resendsToThePrinterEvenWhenInactiveAndLogsEachReprintNewestFirst) {
    const auto group = storedGroup(test::eventoMesa("ev-1", "v-1",
                                                    {naImpressora(linhaPendente("a", 1), "p-cozinha", false),
                                                     naImpressora(linhaPendente("b", 1), "p-fichas", true)},
                                                    horaLocal("2026-03-10T12:00:00.000")),
                                   "p-cozinha");
    reprint(group, reimprime);
    // Sets the two logs a minute apart; at equal times the strict comparison of their dates below
    // would fail.
    clock.advance(1min);
    reprint(group, reimprime);

    const auto tickets = received();
    ASSERT_EQ(tickets.size(), 2);
    // Port 9101 belongs to p-cozinha, registered as switched off, so the ticket went to the card's
    // printer despite that.
    EXPECT_EQ(tickets[0].first, 9101);
    EXPECT_TRUE(tickets[0].second.contains(QStringLiteral("PRODUTO A")));
    EXPECT_FALSE(tickets[0].second.contains(QStringLiteral("PRODUTO B"))) << "only the card's lines go again";
    EXPECT_TRUE(everyLinkClosed());

    const auto stored = logs(QStringLiteral("ev-1"));
    ASSERT_EQ(stored.size(), 2U);
    // The first log is the later one, from the reprint made after the clock moved.
    EXPECT_GT(stored[0].dataReimpressao, stored[1].dataReimpressao);
    EXPECT_EQ(stored[0].impressoraNome, QStringLiteral("Cozinha"));
    EXPECT_EQ(stored[0].impressoraId, QStringLiteral("p-cozinha"));
    EXPECT_EQ(stored[0].nomeResponsavel, QStringLiteral("Rita"));
    EXPECT_EQ(stored[0].usuarioResponsavelId, QStringLiteral("u-rita"));
    EXPECT_EQ(stored[0].vendaId, QStringLiteral("v-1"));
    // The event keeps its failed line: the reprint shows only through its log.
    EXPECT_EQ(runTask(events->getPrintingJobById(QStringLiteral("ev-1")))->produtosPrinting[0].success, false);
}

TEST_F(ReprintTest, tokenCardsReprintTokensOnlyForCounterSales) {
    // Both cards hold the same token line of two units, so the difference between the tickets
    // comes from the sale type.
    const auto balcao = storedGroup(test::eventoBalcao("ev-b", "v-b", {naImpressora(linhaPendente("a", 2), "p-fichas", true, true)},
                                                       QStringLiteral("42")),
                                    "p-fichas");
    const auto mesa = storedGroup(test::eventoMesa("ev-m", "v-m", {naImpressora(linhaPendente("a", 2), "p-fichas", true, true)},
                                                   horaLocal("2026-03-10T12:00:00.000")),
                                  "p-fichas");
    reprint(balcao, reimprime);
    reprint(mesa, reimprime);
    const auto tickets = received();
    // One ticket per reprint: the two tokens of the counter sale travel together in the first, and
    // the table sale gets an ordinary ticket headed by its table.
    ASSERT_EQ(tickets.size(), 2);
    EXPECT_TRUE(tickets[0].second.contains(QStringLiteral("Ficha 1 de 2")));
    EXPECT_TRUE(tickets[0].second.contains(QStringLiteral("Ficha 2 de 2")));
    EXPECT_TRUE(tickets[1].second.contains(QStringLiteral("MESA: 12 #MESAABCD")));
    EXPECT_FALSE(tickets[1].second.contains(QStringLiteral("Ficha")));
}

TEST_F(ReprintTest, failuresLeaveNoLogAndNoPrinterConnected) {
    const auto desligada = storedGroup(test::eventoMesa("ev-1", "v-1", {naImpressora(linhaPendente("a", 1), "p-desligada", false)},
                                                        horaLocal("2026-03-10T12:00:00.000")),
                                       "p-desligada");
    UsuarioPdvEntity semPermissao = reimprime;
    semPermissao.perfilPdv.reimprimir = false;
    UsuarioPdvEntity inativo = reimprime;
    inativo.ativo = false;
    // A copy of a valid card whose event id was never stored, so the lookup fails before any
    // printing.
    PrinterJobGroup semEvento = desligada;
    semEvento.jobId = QStringLiteral("ev-sumido");

    EXPECT_EQ(test::vendaErrorMessage([&] { reprint(desligada, semPermissao); }),
              QStringLiteral("Usuário não possui permissão"));
    EXPECT_EQ(test::vendaErrorMessage([&] { reprint(desligada, inativo); }), QStringLiteral("Usuário não possui permissão"));
    // Has to come before the last reprint, which is allowed and goes on to the printer.
    EXPECT_TRUE(network.links.isEmpty()) << "refused before anything is read or sent";
    EXPECT_EQ(test::vendaErrorMessage([&] { reprint(semEvento, reimprime); }),
              QStringLiteral("Evento de impressão não encontrado: ev-sumido"));
    EXPECT_EQ(test::vendaErrorMessage([&] { reprint(desligada, reimprime); }), QStringLiteral("Desligada"));
    // A log left by a failed send would show a reprint that never came out on paper.
    EXPECT_TRUE(logs(QStringLiteral("ev-1")).empty());
    EXPECT_TRUE(everyLinkClosed());
}

TEST_F(ReprintTest, askingForTheLogsOfNoEventNeverQueries) {
    // With the table gone a query on it would throw, so an empty answer shows that an empty list
    // of ids returns before reaching the database.
    c().execute(QStringLiteral("DROP TABLE reprint_log"));
    EXPECT_TRUE(runTask(ReprintLogDbRepository(db).findMany({})).empty());
}

} // namespace
} // namespace pdv::reprint_test
