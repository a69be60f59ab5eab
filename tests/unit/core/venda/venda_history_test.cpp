/*
 * Checks the history of closed sales: which ones a filter or a search finds, how they are paged
 * and counted, and that the search index agrees with the sales table. The fixture saves a sale
 * through the repository, then sets the columns a case needs by SQL, and reads back through the
 * use case. The search tests add a second reader, a plain query over every sale, and compare both
 * after each write. They also suspend the index and lay it out again, to show that the search
 * works without it.
 */
#include "core/venda/application/use_cases/list_venda_local_use_case.h"
#include "database/local_db/app_database.h"
#include "unit/core/venda/venda_db_file.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::runTask;
using test::utc;
using test::vendaErrorMessage;

// One row of the history as a test describes it. The defaults give a finalized counter sale, so a
// case names only what differs. Designated initializers must follow the order of the fields. The
// text fields are raw pointers and must stay valid until put returns; a null senha or numeroMesa
// is stored as NULL.
struct HistoricoVenda {
    const char *id;
    int numero = 1;
    const char *codigo = "CODIGO00";
    const char *criacao = "2026-03-10T15:00:00.000Z";
    bool finalizada = true;
    bool cancelada = false;
    const char *senha = nullptr;
    const char *tipo = "balcao";
    const char *numeroMesa = nullptr;
};

class VendaHistory : public test::VendaDbFixture {
protected:
    // Saves an empty open sale through the repository, then overwrites its state by SQL. This
    // reaches combinations directly, such as cancelled but never finalized, without taking the
    // sale through its own closing rules.
    void put(const HistoricoVenda &h) {
        (void)runTask(repo->saveVenda("e1", h.numero, "t1", ptr(balcao({}, h.numero, h.id, h.criacao))));
        // The values are bound by position, so the list must keep the order of the columns, with
        // the id last for the WHERE.
        c().execute("UPDATE venda SET codigo_venda = ?, senha = ?, tipo_venda = ?, numero_mesa = ?, "
                    "data_finalizacao = ?, data_cancelamento = ? WHERE id = ?",
                    {QString::fromLatin1(h.codigo), h.senha ? sql::SqlValue(h.senha) : sql::SqlValue(),
                     QString::fromLatin1(h.tipo), h.numeroMesa ? sql::SqlValue(h.numeroMesa) : sql::SqlValue(),
                     h.finalizada ? sql::SqlValue("2026-03-10T16:00:00.000Z") : sql::SqlValue(),
                     h.cancelada ? sql::SqlValue("2026-03-10T17:00:00.000Z") : sql::SqlValue(), QString::fromLatin1(h.id)});
    }
    // Ids of a single page, in the order the use case gives them. The arguments are not in the
    // order of execute: the search comes first here and the dates last, and canceladas stands
    // before finalizadas.
    QStringList ids(int offset, std::optional<QString> search = std::nullopt, bool canceladas = false,
                    bool finalizadas = false, std::optional<QString> tipo = std::nullopt,
                    std::optional<QDateTime> inicio = std::nullopt, std::optional<QDateTime> fim = std::nullopt) {
        const ListVendasOutput out =
            runTask(useCase.execute(offset, inicio, fim, std::move(search), canceladas, finalizadas, std::move(tipo)));
        QStringList found;
        for (const VendaRow &row : out.result.items) found << row.venda.id;
        return found;
    }

    ListVendasLocalUseCase useCase{repo};
};

// Both flags off means the same as both on: every closed sale. Finalizadas alone leaves out a sale
// that was cancelled after being finalized, while canceladas alone includes it. The open sale is
// the newest of the four, so it would come first if it were let in.
TEST_F(VendaHistory, theFlagsChooseAmongClosedSalesAndOpenOnesNeverShow) {
    put({.id = "fin", .criacao = "2026-03-10T15:00:00.000Z"});
    put({.id = "can", .criacao = "2026-03-10T14:00:00.000Z", .finalizada = false, .cancelada = true});
    put({.id = "fin-can", .criacao = "2026-03-10T13:00:00.000Z", .cancelada = true});
    put({.id = "aberta", .criacao = "2026-03-10T16:00:00.000Z", .finalizada = false});
    const struct {
        bool finalizadas;
        bool canceladas;
        QStringList esperado;
    } casos[] = {
        {true, true, {"fin", "can", "fin-can"}},
        {true, false, {"fin"}},
        {false, true, {"can", "fin-can"}},
        {false, false, {"fin", "can", "fin-can"}},
    };
    for (const auto &caso : casos) {
        // The table above lists finalizadas first, but ids takes canceladas first; swapping them
        // would exchange the two middle cases.
        EXPECT_EQ(ids(0, std::nullopt, caso.canceladas, caso.finalizadas), caso.esperado)
            << caso.finalizadas << caso.canceladas;
    }
    const ListVendasOutput out = runTask(useCase.execute(0, {}, {}, {}, false, false, {}));
    // The two counts below add up to 4 for these 3 sales, because fin-can is in both. They cannot
    // be used to derive the total.
    EXPECT_EQ(out.result.total, 3);
    EXPECT_EQ(out.cancelledCount, 2);   // a finalized-then-cancelled sale counts in both
    EXPECT_EQ(out.finalizedCount, 2);
}

// Each sale can be found by one field of its own. For "12" these are the code XAB12YZW, the table
// 120, the senha 312, the sale number 12 and the fiscal note number 12. The codes, the senha and
// the table match on a part of the text.
TEST_F(VendaHistory, searchMatchesNumberCodeSenhaTableAndFiscalNoteWithWildcardsTakenLiterally) {
    put({.id = "numero", .numero = 12});
    put({.id = "codigo", .numero = 2, .codigo = "XAB12YZW"});
    put({.id = "senha", .numero = 3, .senha = "312"});
    put({.id = "mesa", .numero = 4, .tipo = "mesa", .numeroMesa = "120"});
    put({.id = "nota", .numero = 5});
    put({.id = "nada", .numero = 6, .codigo = "QQQQQQQQ"});
    // Holds both LIKE wildcards. Unescaped, "%" and "_" would find every sale, and "5_%" would
    // match this code; taken literally, "5_%" is found nowhere.
    put({.id = "porcento", .numero = 7, .codigo = "50%OFF_X"});
    c().execute("INSERT INTO resumo_fiscal (id, status, numero, tipo_doc, modelo, empresa_id, venda_pos_id, data_criacao, "
                "data_ultima_modificacao) VALUES ('r1', 'EMITIDA', 12, 'NFCE', 65, 'e1', 'nota', "
                "'2026-03-10T16:00:00Z', '2026-03-10T16:00:00Z')");
    const struct {
        const char *busca;
        QStringList esperado;
    } casos[] = {
        {"12", {"codigo", "mesa", "nota", "numero", "senha"}},
        {"ab", {"codigo"}},
        {"%", {"porcento"}},
        {"_", {"porcento"}},
        {"5_%", {}},
        {"", {"codigo", "mesa", "nada", "nota", "numero", "porcento", "senha"}},
    };
    for (const auto &caso : casos) {
        QStringList found = ids(0, QString::fromLatin1(caso.busca));
        // The sales share one creation time, so the comparison is made on sorted ids and does not
        // rest on how the query orders ties.
        found.sort();
        EXPECT_EQ(found, caso.esperado) << caso.busca;
    }
    // The same "12" finds five sales without a type; the type narrows them to the one table. An
    // unknown type is an error, not an empty page.
    EXPECT_EQ(ids(0, QStringLiteral("12"), false, false, QStringLiteral("mesa")), QStringList{"mesa"});
    EXPECT_EQ(vendaErrorMessage([&] { (void)ids(0, {}, false, false, QStringLiteral("delivery")); }),
              QStringLiteral("Tipo de venda inválido"));
}

// What a search finds read from every sale, the stored texts tried one by one: the reference that the
// index must match, whatever the text and whatever was written since.
class VendaHistorySearch : public VendaHistory {
protected:
    // The slow reading that serves as the reference. The text is tried as part of the code, the
    // senha and the table number, and as a whole number against the sale and its fiscal note.
    // SQLite's LIKE ignores case for ASCII letters by default, so "xab12yzw" finds XAB12YZW.
    QStringList lidas(const QString &busca) {
        bool inteiro = false;
        // A text that is no number gives 0 here. The flag bound as ?2 keeps that 0 from being
        // compared, or "abc" would find a sale numbered 0. Spaces are trimmed for the number only;
        // the pattern keeps them.
        const qint64 numero = busca.trimmed().toLongLong(&inteiro);
        const QString padrao = u'%' + sql::escapeLike(busca) + u'%';
        QStringList found;
        for (const sql::SqlRow &row : c().select(
                 QStringLiteral("SELECT id FROM venda WHERE (data_cancelamento IS NOT NULL OR data_finalizacao IS NOT "
                                "NULL) AND (codigo_venda LIKE ?1 ESCAPE '\\' OR senha LIKE ?1 ESCAPE '\\' OR "
                                "numero_mesa LIKE ?1 ESCAPE '\\' OR (?2 AND (numero_venda = ?3 OR id IN (SELECT "
                                "venda_pos_id FROM resumo_fiscal WHERE numero = ?3))))"),
                 {padrao, inteiro, numero})) {
            found << row.at(0).toText();
        }
        found.sort();
        return found;
    }
    // The same search through the use case, sorted like lidas so that the two lists compare as
    // sets. It reads the first page only, so a text that matched more than ten sales would be cut
    // short and differ from the reference.
    QStringList achadas(const QString &busca) {
        QStringList found = ids(0, busca);
        found.sort();
        return found;
    }
    // For queries that surely give a row, such as count(*): the first row is read without checking
    // that there is one.
    qint64 scalar(const char *sql) { return c().selectFirst(QString::fromLatin1(sql))->at(0).toInt(); }
    // Eleven sales, ten of them closed. The open one carries the same code as "codigo", so it must
    // stay hidden until a later write closes it. "nota" is reached through its fiscal note, whose
    // number 777 differs from the sale's own 9.
    void putTodas() {
        put({.id = "codigo", .numero = 2, .codigo = "XAB12YZW"});
        put({.id = "minusculas", .numero = 3, .codigo = "abcdefgh"});
        put({.id = "acento", .numero = 4, .codigo = "ÁBÇDEFGH"});
        put({.id = "espaco", .numero = 5, .codigo = "AB CDEFG"});
        put({.id = "senha", .numero = 6, .senha = "312"});
        put({.id = "senha-longa", .numero = 7, .senha = "1234"});
        put({.id = "mesa", .numero = 8, .tipo = "mesa", .numeroMesa = "120"});
        put({.id = "numero", .numero = 123});
        put({.id = "nota", .numero = 9});
        put({.id = "aberta", .numero = 10, .codigo = "XAB12YZW", .finalizada = false});
        put({.id = "cancelada", .numero = 11, .codigo = "CANCELAD", .finalizada = false, .cancelada = true});
        c().execute("INSERT INTO resumo_fiscal (id, status, numero, tipo_doc, modelo, empresa_id, venda_pos_id, "
                    "data_criacao, data_ultima_modificacao) VALUES ('r1', 'EMITIDA', 777, 'NFCE', 65, 'e1', 'nota', "
                    "'2026-03-10T16:00:00Z', '2026-03-10T16:00:00Z')");
    }
    // Texts of three characters or more go through the index; the shorter, the wildcards and the escape
    // read every sale, and must find the same.
    const QStringList buscas{"XAB12YZW", "xab12yzw", "ab1", "AB1", "abc", "BCD", "ÁBÇ", "áBÇ", "Ç", "B C", "312",
                             "123", "1234", "234", "12", "120", "777", "cancel", "zzz", "a%b", "5_%", "\\12"};
};

// The writes run one after another on the same rows, so each starts from what the earlier ones
// left. They go straight to the connection and not through the repository, so the index has to
// follow the table however a row is written.
TEST_F(VendaHistorySearch, aSearchThroughTheIndexFindsWhatReadingEverySaleFindsAfterEveryKindOfWrite) {
    putTodas();
    ASSERT_TRUE(AppDatabase::keepsHistorySearch(c()));
    // A REPLACE that also changes the code leaves the old code's entry behind, under a rowid no sale has.
    const struct {
        const char *what;
        const char *sql;
        // How many index entries there are beyond the number of sales once this write is done. It
        // is a running figure: the entry left behind when "espaco" gets a new code is still there
        // for every later write, hence the 1 down to the end.
        int sobra;
    } writes[] = {
        {"as stored", "SELECT 1", 0},
        {"code changed", "UPDATE venda SET codigo_venda = 'QWERTYUI' WHERE id = 'codigo'", 0},
        {"senha set", "UPDATE venda SET senha = '777' WHERE id = 'minusculas'", 0},
        {"table cleared", "UPDATE venda SET numero_mesa = NULL WHERE id = 'mesa'", 0},
        {"replaced whole, as a download writes", "INSERT OR REPLACE INTO venda SELECT * FROM venda WHERE id = 'senha'", 0},
        {"replaced with a new code", "INSERT OR REPLACE INTO venda (id, numero_venda, codigo_venda, tipo_venda, "
                                     "venda_compartilhada, empresa_id, terminal_id, valor_final, total_desconto, "
                                     "total_acrescimo, data_criacao, data_ultima_modificacao, "
                                     "data_ultimo_produto_lancado, data_finalizacao, ultimo_responsavel_id, aberto_por_id) "
                                     "SELECT id, numero_venda, 'NOVO1234', tipo_venda, venda_compartilhada, empresa_id, "
                                     "terminal_id, valor_final, total_desconto, total_acrescimo, data_criacao, "
                                     "data_ultima_modificacao, data_ultimo_produto_lancado, data_finalizacao, "
                                     "ultimo_responsavel_id, aberto_por_id FROM venda WHERE id = 'espaco'", 1},
        {"upserted", "INSERT INTO venda SELECT * FROM venda WHERE id = 'senha-longa' ON CONFLICT (id) DO UPDATE SET "
                     "senha = '9876'", 1},
        {"closed", "UPDATE venda SET data_finalizacao = '2026-03-10T18:00:00.000Z' WHERE id = 'aberta'", 1},
        {"deleted", "DELETE FROM venda WHERE id = 'acento'", 1},
    };
    for (const auto &[what, sql, sobra] : writes) {
        c().execute(QString::fromUtf8(sql));
        // Every text is tried after every write, not only those the write touches, so an entry
        // wrongly lost or kept for another sale shows too.
        for (const QString &busca : buscas) {
            EXPECT_EQ(achadas(busca), lidas(busca)) << what << ", busca " << busca.toStdString();
        }
        // One entry a sale: what a REPLACE of the same code left under the sale's old rowid went with the
        // insert.
        EXPECT_EQ(scalar("SELECT count(*) FROM venda_busca"), scalar("SELECT count(*) FROM venda") + sobra) << what;
    }
    // Not a reference that finds nothing: the texts the table holds do find their sales.
    EXPECT_EQ(achadas(QStringLiteral("xab12")), QStringList{"aberta"});
    // The upsert replaced the senha 1234 of this sale with 9876.
    EXPECT_EQ(achadas(QStringLiteral("9876")), QStringList{"senha-longa"});
    // One sale is found by the senha set above, the other by the number of its fiscal note: a
    // number is looked up beside the index, not instead of it.
    EXPECT_EQ(achadas(QStringLiteral("777")), (QStringList{"minusculas", "nota"}));
    EXPECT_EQ(achadas(QStringLiteral("novo1")), QStringList{"espaco"});
}

// With one entry taken out of the index by hand, the result tells which way a search went: a sale
// that is missing was looked up in the index, and one that is found was read from the table.
TEST_F(VendaHistorySearch, aTextOfThreeOrMoreIsFoundThroughTheIndexAndReadsEverySaleWhileTheIndexIsNotKept) {
    putTodas();
    // A sale the index does not hold: a search that goes through the index does not find it; a shorter
    // text still reads every sale and does.
    c().execute("DELETE FROM venda_busca WHERE rowid = (SELECT rowid FROM venda WHERE id = 'senha-longa')");
    EXPECT_EQ(achadas(QStringLiteral("1234")), QStringList{});
    // Two characters are too short for the index, so the senha 1234 is found although its entry is
    // gone.
    EXPECT_EQ(achadas(QStringLiteral("34")), QStringList{"senha-longa"});

    // Suspended as a first sync suspends it, the index is not read, and the search finds what every sale
    // holds; laid out again, it holds every sale once more.
    AppDatabase::suspendKeptHistory(c());
    EXPECT_FALSE(AppDatabase::keepsHistorySearch(c()));
    // Written while the index is not kept. Laying it out again must therefore read the sales
    // themselves; the older entries would still hold the previous code.
    c().execute("UPDATE venda SET codigo_venda = 'DURANTE1' WHERE id = 'codigo'");
    for (const QString &busca : buscas) EXPECT_EQ(achadas(busca), lidas(busca)) << "suspenso, " << busca.toStdString();
    EXPECT_EQ(achadas(QStringLiteral("1234")), QStringList{"senha-longa"});
    AppDatabase::ensureKeptHistory(c());
    ASSERT_TRUE(AppDatabase::keepsHistorySearch(c()));
    // Equal with nothing left over: the entry removed by hand is back, and no sale has two.
    EXPECT_EQ(scalar("SELECT count(*) FROM venda_busca"), scalar("SELECT count(*) FROM venda"));
    for (const QString &busca : buscas) EXPECT_EQ(achadas(busca), lidas(busca)) << "refeito, " << busca.toStdString();
    EXPECT_EQ(achadas(QStringLiteral("durante")), QStringList{"codigo"});
}

// Each sale but "alvo" misses on a single condition: the type, the day, being cancelled, or the
// searched number. A value bound to the wrong condition would let one of them in or lose "alvo".
TEST_F(VendaHistory, everyFilterAtOnceBindsEachValueToItsOwnCondition) {
    put({.id = "alvo", .numero = 12, .criacao = "2026-03-10T15:00:00.000Z", .tipo = "mesa", .numeroMesa = "7"});
    put({.id = "outro-tipo", .numero = 12, .criacao = "2026-03-10T15:00:00.000Z"});
    put({.id = "outro-dia", .numero = 12, .criacao = "2026-03-12T15:00:00.000Z", .tipo = "mesa"});
    put({.id = "cancelada", .numero = 12, .criacao = "2026-03-10T15:00:00.000Z", .cancelada = true, .tipo = "mesa"});
    put({.id = "outro-numero", .numero = 13, .codigo = "XXXXXXXX", .criacao = "2026-03-10T15:00:00.000Z",
         .tipo = "mesa"});
    const QDateTime inicio(QDate(2026, 3, 10), QTime(0, 0), Qt::LocalTime);
    const QDateTime fim(QDate(2026, 3, 10), QTime(23, 59, 59, 999), Qt::LocalTime);
    // Run twice: the second run takes the statement the first one made.
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(ids(0, QStringLiteral("12"), false, true, QStringLiteral("mesa"), inicio, fim), QStringList{"alvo"});
        // Finds the same sale by its table number, where the line before found it by its sale
        // number.
        EXPECT_EQ(ids(0, QStringLiteral("7"), false, true, QStringLiteral("mesa"), inicio, fim), QStringList{"alvo"});
        // With only the flags exchanged, the cancelled sale takes the place of the finalized one.
        EXPECT_EQ(ids(0, QStringLiteral("12"), true, false, QStringLiteral("mesa"), inicio, fim),
                  QStringList{"cancelada"});
    }
}

// An empty history is page 1 of 0, with nothing before or after it.
TEST_F(VendaHistory, pagesOfTenWithWhereThePageSits) {
    const ListVendasOutput vazio = runTask(useCase.execute(0, {}, {}, {}, false, false, {}));
    EXPECT_EQ(vazio.result.total, 0);
    EXPECT_EQ(vazio.result.totalPages, 0);
    EXPECT_EQ(vazio.result.currentPage, 1);
    EXPECT_FALSE(vazio.result.hasNext || vazio.result.hasPrevious);
    EXPECT_EQ(vazio.cancelledCount + vazio.finalizedCount, 0);

    for (int i = 0; i < 25; ++i) {
        const QByteArray id = "v" + QByteArray::number(100 + i);
        // Starting at 10 keeps the minutes at two digits, from 10 to 34, so each text is a valid
        // time and v124 is the newest sale.
        const QByteArray criacao = "2026-03-10T10:" + QByteArray::number(10 + i) + ":00.000Z";
        put({.id = id.constData(), .numero = i + 1, .criacao = criacao.constData()});
    }
    // Offset 10 skips v124 down to v115, so the second page opens with v114. The 25 sales make two
    // full pages and one of five.
    const ListVendasOutput meio = runTask(useCase.execute(10, {}, {}, {}, false, false, {}));
    EXPECT_EQ(meio.result.currentPage, 2);
    EXPECT_EQ(meio.result.totalPages, 3);
    EXPECT_TRUE(meio.result.hasNext && meio.result.hasPrevious);
    ASSERT_EQ(meio.result.items.size(), 10u);
    EXPECT_EQ(meio.result.items.front().venda.id, QStringLiteral("v114"));   // newest first
    // A negative offset reads from the start, as 0 does.
    EXPECT_EQ(ids(-5).front(), QStringLiteral("v124"));
    EXPECT_EQ(ids(20).size(), 5);
}

TEST_F(VendaHistory, aLocalDayHoldsItsLateEveningSales) {
    // The tests run in Brazil's time zone: 23:30 on the 10th is 02:30 UTC on the 11th.
    put({.id = "noite", .criacao = "2026-03-11T02:30:00.000Z"});
    // 00:30 on the 11th in local time, past the end of the day asked for.
    put({.id = "madrugada", .criacao = "2026-03-11T03:30:00.000Z"});
    // Exactly midnight on the 10th in local time: the start of the range is included. The next
    // sale is one millisecond earlier and falls on the 9th.
    put({.id = "manha", .criacao = "2026-03-10T03:00:00.000Z"});
    put({.id = "ontem", .criacao = "2026-03-10T02:59:59.999Z"});
    const QDateTime inicio(QDate(2026, 3, 10), QTime(0, 0), Qt::LocalTime);
    const QDateTime fim(QDate(2026, 3, 10), QTime(23, 59, 59, 999), Qt::LocalTime);
    // Fails where the tests run in another time zone, which tells that cause apart from a wrong
    // filter.
    EXPECT_EQ(inicio.toUTC(), utc("2026-03-10T03:00:00.000Z"));
    EXPECT_EQ(ids(0, std::nullopt, false, false, std::nullopt, inicio, fim), (QStringList{"noite", "manha"}));
}

// The sales outlive the records they refer to: with every user and product deleted, the page must
// still list both sales, not drop or refuse them.
TEST_F(VendaHistory, aPageStillReadsWhenItsPeopleAndProductsLeftTheRegistry) {
    put({.id = "v1"});
    (void)runTask(repo->saveVenda("e1", 2, "t1", ptr(balcao({linhaCompleta("l1", "2026-03-10T15:10:00.000Z")}, 2, "v2"))));
    // No WHERE, so it also closes v2, which was saved as an open sale and would not show in the
    // history.
    c().execute("UPDATE venda SET data_finalizacao = '2026-03-10T16:00:00.000Z'");
    c().execute("DELETE FROM usuario_pdv");
    c().execute("DELETE FROM produto");
    const ListVendasOutput out = runTask(useCase.execute(0, {}, {}, {}, false, false, {}));
    ASSERT_EQ(out.result.items.size(), 2u);
    // The page carries no children; the sale read whole for its statement still has its line.
    const std::optional<VendaRow> v2 = runTask(useCase.getVenda(QStringLiteral("v2")));
    ASSERT_TRUE(v2);
    EXPECT_EQ(v2->produtosLancados.size(), 1u);
}

} // namespace
} // namespace pdv
