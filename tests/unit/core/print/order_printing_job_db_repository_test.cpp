/*
 * Runs the repository that keeps printing events in four SQLite tables: the event, its lines, and
 * the complements and notes of those lines. An event is first stored with pending lines; the
 * printing results then swap a pending line for a row per printer, and the event goes away once
 * its sale is closed. The tests follow that path and also query the tables directly, because the
 * repository's own reads need not reveal leftover or doubled rows. Damaged rows, a write that
 * fails halfway and the query plans are covered too.
 */
#include "core/print/infra/repositories/order_printing_job_db_repository.h"
#include "unit/core/print/print_events.h"
#include "unit/core/venda/venda_db_file.h"

#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::complementoImpresso;
using test::eventoBalcao;
using test::eventoMesa;
using test::horaLocal;
using test::linhaPendente;
using test::naImpressora;
using test::runTask;

class OrderPrintingJobDbRepositoryTest : public test::VendaDbFixture {
protected:
    // Opens the database before a test body runs, as some tests send SQL through c() before the
    // store's first call.
    OrderPrintingJobDbRepositoryTest() { runTask(db->open()); }

    // The ids show the state of a line: event id, line id, then the printer's id, pending or
    // sem_impressora, joined by underscores. Sorted so that lists compare directly.
    QStringList lineIds(const QString &eventId) {
        QStringList ids;
        for (const auto &row : c().select(
                 QStringLiteral("SELECT id FROM produto_printing WHERE order_printing_job_id = ? ORDER BY id"), {eventId})) {
            ids << row.at(0).toText();
        }
        return ids;
    }
    // Sums the rows an event owns over the four tables: one line with one complement and one note
    // gives 1 + 1 + 1 + 1 = 4. Complements and notes are reached through their lines, so a row
    // whose line is gone isn't counted; tests that must rule those out count the whole table as
    // well.
    qint64 rowsOfEvent(const QString &eventId) {
        const QString lines = QStringLiteral("(SELECT id FROM produto_printing WHERE order_printing_job_id = '%1')").arg(eventId);
        return count(QStringLiteral("order_printing_job"), QStringLiteral("id = '%1'").arg(eventId)) +
               count(QStringLiteral("produto_printing"), QStringLiteral("order_printing_job_id = '%1'").arg(eventId)) +
               count(QStringLiteral("complemento_printing"), QStringLiteral("produto_printing_id IN ") + lines) +
               count(QStringLiteral("observacao_produto_printing"), QStringLiteral("produto_printing_id IN ") + lines);
    }

    OrderPrintingJobDbRepository store{db};
};

// Stored times are whole seconds.
QDateTime momento() { return horaLocal("2026-03-10T12:00:05.000"); }

TEST_F(OrderPrintingJobDbRepositoryTest, storesAnEventWholeAndReadsItBackWithComplementsAndNotesSorted) {
    const auto event = eventoMesa(
        "ev-1", "v-1",
        {linhaPendente("pl-1", 2, {complementoImpresso("Queijo", 1), complementoImpresso("Bacon", 2)},
                       {{QStringLiteral("o-2"), QStringLiteral("sem sal")}, {QStringLiteral("o-1"), QStringLiteral("bem passado")}}),
         linhaPendente("pl-2", 1)},
        momento());
    EXPECT_EQ(runTask(store.createPrintEvent(event)), event);

    auto read = runTask(store.getPrintingJobById(QStringLiteral("ev-1")));
    ASSERT_TRUE(read);
    // The event was built with Queijo before Bacon and o-2 before o-1; swapping both pairs gives
    // the sorted order the read must return.
    auto expected = event;
    auto &primeira = expected.produtosPrinting[0];
    std::swap(primeira.complementosPrinting[0], primeira.complementosPrinting[1]);
    std::swap(primeira.observacoesProdutoPrinting[0], primeira.observacoesProdutoPrinting[1]);
    // The order of the lines is not part of what is checked, so they are sorted by
    // produtoLancadoId before comparing.
    std::sort(read->produtosPrinting.begin(), read->produtosPrinting.end(),
              [](const auto &a, const auto &b) { return a.produtoLancadoId < b.produtoLancadoId; });
    EXPECT_EQ(*read, expected);
    EXPECT_EQ(lineIds(QStringLiteral("ev-1")), (QStringList{"ev-1_pl-1_pending", "ev-1_pl-2_pending"}));
    EXPECT_FALSE(runTask(store.getPrintingJobById(QStringLiteral("outro"))));

    // Each complement and note row has an id of its own, a random UUID.
    QSet<QString> ids;
    for (const auto &row : c().select(QStringLiteral(
             "SELECT id FROM complemento_printing UNION ALL SELECT id FROM observacao_produto_printing"))) {
        const QString id = row.at(0).toText();
        const QUuid uuid = QUuid::fromString(id);
        // Text that isn't a UUID parses to the null one, which prints differently, so this also
        // checks the written form: lower case, without braces.
        EXPECT_EQ(uuid.toString(QUuid::WithoutBraces), id);
        EXPECT_EQ(uuid.version(), QUuid::Random) << id.toStdString();
        EXPECT_EQ(uuid.variant(), QUuid::DCE) << id.toStdString();
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 4);
}

TEST_F(OrderPrintingJobDbRepositoryTest, storingAnEventAgainReplacesItWithoutDoublingItsRows) {
    auto event = eventoMesa("ev-1", "v-1",
                            {linhaPendente("pl-1", 2, {complementoImpresso("Bacon", 1)},
                                           {{QStringLiteral("o-1"), QStringLiteral("sem sal")}}),
                             linhaPendente("pl-2", 1)},
                            momento());
    (void)runTask(store.createPrintEvent(event));
    // Dropping pl-2 and changing codigoVenda tells a true replacement from a merge: a merge would
    // keep the pl-2 row, a skipped write the old code.
    event.produtosPrinting.pop_back();
    event.codigoVenda = QStringLiteral("NOVO");
    (void)runTask(store.createPrintEvent(event));

    EXPECT_EQ(*runTask(store.getPrintingJobById(QStringLiteral("ev-1"))), event);
    EXPECT_EQ(rowsOfEvent(QStringLiteral("ev-1")), 4);
}

TEST_F(OrderPrintingJobDbRepositoryTest, findManyCombinesItsFiltersAndGivesTheOldestPrintFirst) {
    (void)runTask(store.createPrintEvent(eventoMesa("m-tarde", "v-1", {linhaPendente("a", 1)}, momento().addSecs(60))));
    (void)runTask(store.createPrintEvent(eventoMesa("m-cedo", "v-1", {linhaPendente("b", 1)}, momento())));
    // This event has no lines and must still be listed: a read that inner-joined events to lines
    // would lose it.
    auto balcao = eventoBalcao("b-1", "v-1", {});
    balcao.dataImpressao = momento().addSecs(30);
    (void)runTask(store.createPrintEvent(balcao));
    (void)runTask(store.createPrintEvent(eventoMesa("outra", "v-2", {linhaPendente("c", 1)}, momento().addSecs(-60))));

    struct Case {
        std::optional<QString> vendaId;
        std::optional<QString> tipoVenda;
        QStringList ids;
    };
    // Print times run 11:59:05 for outra, 12:00:05 for m-cedo, 12:00:35 for b-1 and 12:01:05 for
    // m-tarde, while the insertion order differs, so the lists show sorting by time. A nullopt
    // leaves that filter off; when both are given, both must match.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, {"outra", "m-cedo", "b-1", "m-tarde"}},
        {QStringLiteral("v-1"), std::nullopt, {"m-cedo", "b-1", "m-tarde"}},
        {QStringLiteral("v-1"), QStringLiteral("mesa"), {"m-cedo", "m-tarde"}},
        {std::nullopt, QStringLiteral("balcao"), {"b-1"}},
        {QStringLiteral("v-3"), std::nullopt, {}},
    };
    for (const auto &c : cases) {
        QStringList ids;
        for (const auto &event : runTask(store.findMany(c.vendaId, c.tipoVenda))) {
            ids << event.id;
            EXPECT_EQ(event.produtosPrinting.size(), event.id == QStringLiteral("b-1") ? 0U : 1U) << event.id.toStdString();
        }
        EXPECT_EQ(ids, c.ids) << c.vendaId.value_or("-").toStdString() << " " << c.tipoVenda.value_or("-").toStdString();
    }
}

TEST_F(OrderPrintingJobDbRepositoryTest, anEventThatCantBeReadIsLeftOutOfTheListsAndNamedWhenAskedForAlone) {
    // Damage at three levels of ev-2: the event, its line, its complement. One bad value at any of
    // them makes the whole event unreadable, not just its own row.
    const struct {
        const char *what;
        const char *damage;
    } cases[] = {
        {"a kind of sale the terminal does not know",
         "UPDATE order_printing_job SET tipo_venda = 'delivery' WHERE id = 'ev-2'"},
        {"a line whose quantity is a word", "UPDATE produto_printing SET quantidade = 'muito' WHERE id LIKE 'ev-2_%'"},
        {"a complement whose quantity is a word",
         "UPDATE complemento_printing SET quantidade = 'x' WHERE produto_printing_id LIKE 'ev-2_%'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The loop variable c hides the fixture's c(), hence this->. Complements and notes go
        // before the lines, and lines before the events, so that no row is left pointing at a
        // deleted one and the next case starts empty.
        this->c().execute(QStringLiteral("DELETE FROM complemento_printing"));
        this->c().execute(QStringLiteral("DELETE FROM observacao_produto_printing"));
        this->c().execute(QStringLiteral("DELETE FROM produto_printing"));
        this->c().execute(QStringLiteral("DELETE FROM order_printing_job"));
        for (const char *id : {"ev-1", "ev-2", "ev-3"}) {
            (void)runTask(store.createPrintEvent(
                eventoMesa(id, "v-1", {linhaPendente("pl-1", 2, {complementoImpresso("Bacon", 1)})}, momento())));
        }
        this->c().execute(QString::fromLatin1(c.damage));

        // ev-3 comes after the damaged event, so its presence shows that reading goes on past it;
        // the list itself carries the count of what was left out.
        const ReadList<OrderPrintingJobEntity> lidos = runTask(store.findMany(QStringLiteral("v-1")));
        QStringList ids;
        for (const auto &event : lidos) ids << event.id;
        EXPECT_EQ(ids, (QStringList{"ev-1", "ev-3"}));
        EXPECT_EQ(lidos.omittedLine(), QStringLiteral("1 impressão não pôde ser lida e foi omitida."));
        // What a killed process left behind is taken up all the same, but for the event that can't be read.
        EXPECT_EQ(runTask(store.findEventsWithoutJob(QDateTime::fromSecsSinceEpoch(0))).size(), 2U);
        // Asked for by id, the damaged event throws rather than come back empty, which would look
        // the same as an id that was not stored.
        EXPECT_EQ(test::vendaErrorMessage([&] { (void)runTask(store.getPrintingJobById(QStringLiteral("ev-2"))); }),
                  QStringLiteral("A impressão não pôde ser lida: há um dado inválido no seu registro."));
        EXPECT_TRUE(runTask(store.getPrintingJobById(QStringLiteral("ev-3"))).has_value());
    }
}

TEST_F(OrderPrintingJobDbRepositoryTest, aPendingLineBecomesOneRowPerPrinterWithItsComplementsAndNotes) {
    const auto pendente = linhaPendente("pl-1", 2, {complementoImpresso("Bacon", 1)},
                                        {{QStringLiteral("o-1"), QStringLiteral("sem sal")}});
    (void)runTask(store.createPrintEvent(eventoMesa("ev-1", "v-1", {pendente, linhaPendente("pl-2", 1)}, momento())));

    // pl-2 reached no printer: it stays with the event, settled so, and the next order counts it as sent.
    runTask(store.updatePrintEventResult({naImpressora(pendente, "imp-a", true)}, QStringLiteral("ev-1"),
                                         {naImpressora(pendente, "imp-b", false)},
                                         {ProdutoPrintingEntity::withoutPrinter(linhaPendente("pl-2", 1))}));

    EXPECT_EQ(lineIds(QStringLiteral("ev-1")),
              (QStringList{"ev-1_pl-1_imp-a", "ev-1_pl-1_imp-b", "ev-1_pl-2_sem_impressora"}));
    const auto read = *runTask(store.getPrintingJobById(QStringLiteral("ev-1")));
    ASSERT_EQ(read.produtosPrinting.size(), 3U);
    for (const auto &linha : read.produtosPrinting) {
        if (linha.produtoLancadoId == QStringLiteral("pl-2")) {
            EXPECT_TRUE(linha.semImpressora());
            continue;
        }
        EXPECT_EQ(linha.success, linha.impressoraId == QStringLiteral("imp-a"));
        EXPECT_EQ(linha.complementosPrinting, pendente.complementosPrinting);
        EXPECT_EQ(linha.observacoesProdutoPrinting, pendente.observacoesProdutoPrinting);
    }
    // One event, then a line, a complement and a note for both printers of pl-1, then the bare
    // line of pl-2: 8 rows.
    EXPECT_EQ(rowsOfEvent(QStringLiteral("ev-1")), 1 + 2 * 3 + 1);
}

TEST_F(OrderPrintingJobDbRepositoryTest, noResultsLeaveThePendingRowsUntouched) {
    const auto event = eventoMesa("ev-1", "v-1", {linhaPendente("pl-1", 2, {complementoImpresso("Bacon", 1)})}, momento());
    (void)runTask(store.createPrintEvent(event));
    // With nothing to put in their place, the pending lines must stay; clearing them first would
    // lose the record of what was sent.
    runTask(store.updatePrintEventResult({}, QStringLiteral("ev-1"), {}));
    EXPECT_EQ(*runTask(store.getPrintingJobById(QStringLiteral("ev-1"))), event);
    EXPECT_EQ(lineIds(QStringLiteral("ev-1")), QStringList{"ev-1_pl-1_pending"});
}

TEST_F(OrderPrintingJobDbRepositoryTest, aFailedWriteLeavesNoneOfTheEventsRows) {
    // Makes the database refuse a note reading quebra. RAISE(ABORT) undoes just the failing
    // statement, so rows written earlier for the same event go away only if the whole write runs
    // in one transaction.
    c().execute(QStringLiteral("CREATE TRIGGER recusa_nota BEFORE INSERT ON observacao_produto_printing "
                               "WHEN NEW.observacao = 'quebra' BEGIN SELECT RAISE(ABORT, 'nota recusada'); END"));
    const auto boa = linhaPendente("pl-1", 2, {complementoImpresso("Bacon", 1)}, {{QStringLiteral("o"), QStringLiteral("ok")}});
    const auto ruim = linhaPendente("pl-2", 1, {}, {{QStringLiteral("o"), QStringLiteral("quebra")}});

    EXPECT_ANY_THROW((void)runTask(store.createPrintEvent(eventoMesa("novo", "v-1", {boa, ruim}, momento()))));
    EXPECT_EQ(rowsOfEvent(QStringLiteral("novo")), 0);
    EXPECT_EQ(count(QStringLiteral("complemento_printing")), 0);

    const auto guardado = eventoMesa("ev-1", "v-1", {boa}, momento());
    (void)runTask(store.createPrintEvent(guardado));
    // The success could be written, but the failure's note is refused; the event must come back
    // with its pending line as it was, not with half the results.
    EXPECT_ANY_THROW(runTask(store.updatePrintEventResult({naImpressora(boa, "imp-a", true)}, QStringLiteral("ev-1"),
                                                          {naImpressora(ruim, "imp-a", false)})));
    EXPECT_EQ(*runTask(store.getPrintingJobById(QStringLiteral("ev-1"))), guardado);
}

TEST_F(OrderPrintingJobDbRepositoryTest, deletesTheEventsOfFinalizedAndCancelledSalesOnly) {
    // The sales are saved first because the clean-up goes by the state of the stored sale: one is
    // left open, one finalized, one cancelled.
    const auto aberta = mesa({}, std::nullopt, "v-aberta");
    const auto finalizada = mesa({}, std::nullopt, "v-final").finalizeVenda(clock, 5);
    const auto cancelada = balcao({}, 6, "v-cancel").cancelVenda(clock, test::usuario("cancelou"));
    for (const auto &venda : {ptr(aberta), ptr(finalizada), ptr(cancelada)}) {
        (void)runTask(repo->saveVenda(QStringLiteral("e1"), 0, QStringLiteral("t1"), venda));
    }
    const auto linhas = [] { return std::vector{linhaPendente("pl", 1, {complementoImpresso("Bacon", 1)},
                                                              {{QStringLiteral("o"), QStringLiteral("x")}})}; };
    (void)runTask(store.createPrintEvent(eventoMesa("ev-aberta", "v-aberta", linhas(), momento())));
    EXPECT_EQ(runTask(store.deleteForClosedVendas()), 0);
    EXPECT_EQ(rowsOfEvent(QStringLiteral("ev-aberta")), 4);

    for (const char *id : {"ev-final-1", "ev-final-2"}) {
        (void)runTask(store.createPrintEvent(eventoMesa(id, "v-final", linhas(), momento())));
    }
    (void)runTask(store.createPrintEvent(eventoBalcao("ev-cancel", "v-cancel", linhas())));

    // Counts events, not rows: two of v-final plus one of v-cancel.
    EXPECT_EQ(runTask(store.deleteForClosedVendas()), 3);
    QStringList restantes;
    for (const auto &event : runTask(store.findMany())) restantes << event.id;
    EXPECT_EQ(restantes, QStringList{"ev-aberta"});
    EXPECT_EQ(rowsOfEvent(QStringLiteral("ev-aberta")), 4);
    // These count the whole tables: what remains is the open sale's line, complement and note, so
    // the deleted events left no orphans.
    EXPECT_EQ(count(QStringLiteral("produto_printing")), 1);
    EXPECT_EQ(count(QStringLiteral("complemento_printing")), 1);
    EXPECT_EQ(count(QStringLiteral("observacao_produto_printing")), 1);
}

// A sale's tickets are read at every counter sale's finish and written again at every print; the tables
// hold every ticket since the last clean-up, so each statement on them must reach its rows through an
// index, in the form the repository sends it.
TEST_F(OrderPrintingJobDbRepositoryTest, aSalesTicketsAreReadAndWrittenWithoutScanningEveryTicket) {
    const auto linhas = [] { return std::vector{linhaPendente("pl", 1, {complementoImpresso("Bacon", 1)},
                                                              {{QStringLiteral("o"), QStringLiteral("x")}})}; };
    (void)runTask(store.createPrintEvent(eventoMesa("ev-1", "v-1", linhas(), momento())));
    // Written again: the replaced event's lines go first.
    (void)runTask(store.createPrintEvent(eventoMesa("ev-1", "v-1", linhas(), momento())));
    (void)runTask(store.findMany(QStringLiteral("v-1")));
    (void)runTask(store.getPrintingJobById(QStringLiteral("ev-1")));

    // SQLite's plan says SCAN for a pass over a whole table or index and SEARCH for a lookup by
    // key, so SCAN next to one of these four tables is the failure looked for.
    const QRegularExpression varredura(
        QStringLiteral("\\bSCAN (order_printing_job|produto_printing|complemento_printing|observacao_produto_printing)\\b"));
    QStringList comandos;
    // sqlite_stmt lists the prepared statements still alive on the connection, so the calls above
    // must come first, and the SQL is taken just as the repository sent it. INSERT statements and
    // queries on sqlite_stmt itself are left out.
    for (const sql::SqlRow &row : c().select(QStringLiteral("SELECT sql FROM sqlite_stmt WHERE (sql LIKE '%_printing%' "
                                                            "OR sql LIKE '%order_printing_job%') AND sql NOT LIKE "
                                                            "'%sqlite_stmt%' AND sql NOT LIKE 'INSERT%'"))) {
        comandos << row.at(0).toText();
    }
    comandos.removeDuplicates();
    // The event's read, its lines', complements' and notes', and the clearing of a replaced event.
    ASSERT_GE(comandos.size(), 6) << comandos.join(QStringLiteral("\n")).toStdString();
    for (const QString &comando : comandos) {
        QStringList passos;
        // One default value per question mark. EXPLAIN QUERY PLAN reports the plan without running
        // the statement, so the values needn't match a row and a DELETE removes nothing.
        const sql::SqlParams soltos(size_t(comando.count(u'?')), sql::SqlValue());
        for (const sql::SqlRow &row : c().select(QStringLiteral("EXPLAIN QUERY PLAN ") + comando, soltos)) {
            passos << row.at(3).toText();
        }
        EXPECT_FALSE(passos.join(QStringLiteral(" | ")).contains(varredura))
            << comando.toStdString() << "\n" << passos.join(QStringLiteral(" | ")).toStdString();
    }
}

} // namespace
} // namespace pdv
