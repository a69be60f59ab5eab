#include "core/venda/application/use_cases/list_venda_local_use_case.h"
#include "unit/core/venda/venda_db_file.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::runTask;
using test::utc;
using test::vendaErrorMessage;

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
    void put(const HistoricoVenda &h) {
        (void)runTask(repo->saveVenda("e1", h.numero, "t1", ptr(balcao({}, h.numero, h.id, h.criacao))));
        c().execute("UPDATE venda SET codigo_venda = ?, senha = ?, tipo_venda = ?, numero_mesa = ?, "
                    "data_finalizacao = ?, data_cancelamento = ? WHERE id = ?",
                    {QString::fromLatin1(h.codigo), h.senha ? sql::SqlValue(h.senha) : sql::SqlValue(),
                     QString::fromLatin1(h.tipo), h.numeroMesa ? sql::SqlValue(h.numeroMesa) : sql::SqlValue(),
                     h.finalizada ? sql::SqlValue("2026-03-10T16:00:00.000Z") : sql::SqlValue(),
                     h.cancelada ? sql::SqlValue("2026-03-10T17:00:00.000Z") : sql::SqlValue(), QString::fromLatin1(h.id)});
    }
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
        EXPECT_EQ(ids(0, std::nullopt, caso.canceladas, caso.finalizadas), caso.esperado)
            << caso.finalizadas << caso.canceladas;
    }
    const ListVendasOutput out = runTask(useCase.execute(0, {}, {}, {}, false, false, {}));
    EXPECT_EQ(out.result.total, 3);
    EXPECT_EQ(out.cancelledCount, 2);   // a finalized-then-cancelled sale counts in both
    EXPECT_EQ(out.finalizedCount, 2);
}

TEST_F(VendaHistory, searchMatchesNumberCodeSenhaTableAndFiscalNoteWithWildcardsTakenLiterally) {
    put({.id = "numero", .numero = 12});
    put({.id = "codigo", .numero = 2, .codigo = "XAB12YZW"});
    put({.id = "senha", .numero = 3, .senha = "312"});
    put({.id = "mesa", .numero = 4, .tipo = "mesa", .numeroMesa = "120"});
    put({.id = "nota", .numero = 5});
    put({.id = "nada", .numero = 6, .codigo = "QQQQQQQQ"});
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
        found.sort();
        EXPECT_EQ(found, caso.esperado) << caso.busca;
    }
    EXPECT_EQ(ids(0, QStringLiteral("12"), false, false, QStringLiteral("mesa")), QStringList{"mesa"});
    EXPECT_EQ(vendaErrorMessage([&] { (void)ids(0, {}, false, false, QStringLiteral("delivery")); }),
              QStringLiteral("Tipo de venda inválido"));
}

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
        EXPECT_EQ(ids(0, QStringLiteral("7"), false, true, QStringLiteral("mesa"), inicio, fim), QStringList{"alvo"});
        EXPECT_EQ(ids(0, QStringLiteral("12"), true, false, QStringLiteral("mesa"), inicio, fim),
                  QStringList{"cancelada"});
    }
}

TEST_F(VendaHistory, pagesOfTenWithWhereThePageSits) {
    const ListVendasOutput vazio = runTask(useCase.execute(0, {}, {}, {}, false, false, {}));
    EXPECT_EQ(vazio.result.total, 0);
    EXPECT_EQ(vazio.result.totalPages, 0);
    EXPECT_EQ(vazio.result.currentPage, 1);
    EXPECT_FALSE(vazio.result.hasNext || vazio.result.hasPrevious);
    EXPECT_EQ(vazio.cancelledCount + vazio.finalizedCount, 0);

    for (int i = 0; i < 25; ++i) {
        const QByteArray id = "v" + QByteArray::number(100 + i);
        const QByteArray criacao = "2026-03-10T10:" + QByteArray::number(10 + i) + ":00.000Z";
        put({.id = id.constData(), .numero = i + 1, .criacao = criacao.constData()});
    }
    const ListVendasOutput meio = runTask(useCase.execute(10, {}, {}, {}, false, false, {}));
    EXPECT_EQ(meio.result.currentPage, 2);
    EXPECT_EQ(meio.result.totalPages, 3);
    EXPECT_TRUE(meio.result.hasNext && meio.result.hasPrevious);
    ASSERT_EQ(meio.result.items.size(), 10u);
    EXPECT_EQ(meio.result.items.front().venda.id, QStringLiteral("v114"));   // newest first
    EXPECT_EQ(ids(-5).front(), QStringLiteral("v124"));
    EXPECT_EQ(ids(20).size(), 5);
}

TEST_F(VendaHistory, aLocalDayHoldsItsLateEveningSales) {
    // The tests run in Brazil's time zone: 23:30 on the 10th is 02:30 UTC on the 11th.
    put({.id = "noite", .criacao = "2026-03-11T02:30:00.000Z"});
    put({.id = "madrugada", .criacao = "2026-03-11T03:30:00.000Z"});
    put({.id = "manha", .criacao = "2026-03-10T03:00:00.000Z"});
    put({.id = "ontem", .criacao = "2026-03-10T02:59:59.999Z"});
    const QDateTime inicio(QDate(2026, 3, 10), QTime(0, 0), Qt::LocalTime);
    const QDateTime fim(QDate(2026, 3, 10), QTime(23, 59, 59, 999), Qt::LocalTime);
    EXPECT_EQ(inicio.toUTC(), utc("2026-03-10T03:00:00.000Z"));
    EXPECT_EQ(ids(0, std::nullopt, false, false, std::nullopt, inicio, fim), (QStringList{"noite", "manha"}));
}

TEST_F(VendaHistory, aPageStillReadsWhenItsPeopleAndProductsLeftTheRegistry) {
    put({.id = "v1"});
    (void)runTask(repo->saveVenda("e1", 2, "t1", ptr(balcao({linhaCompleta("l1", "2026-03-10T15:10:00.000Z")}, 2, "v2"))));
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
