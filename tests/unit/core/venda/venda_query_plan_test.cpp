#include "unit/core/venda/venda_db_file.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::runTask;

class VendaQueryPlan : public test::VendaDbFixture {
protected:
    QString plan(const QString &sql, const sql::SqlParams &params) {
        QStringList steps;
        for (const sql::SqlRow &row : c().select(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params)) {
            steps << row.at(3).toText();
        }
        return steps.join(QStringLiteral(" | "));
    }
};

// The statements of the history and of the read-back of one sale, in the form the repository sends them:
// each must reach its rows through an index, not by scanning a table of every sale ever made.
TEST_F(VendaQueryPlan, historyAndReadBackUseTheSaleIndexes) {
    const QString fechada = QStringLiteral("(data_cancelamento IS NOT NULL OR data_finalizacao IS NOT NULL)");
    const struct {
        const char *caso;
        QString sql;
        sql::SqlParams params;
        const char *indice;
    } casos[] = {
        {"página", "SELECT * FROM venda WHERE " + fechada + " ORDER BY data_criacao DESC LIMIT ? OFFSET ?", {10, 0},
         "idx_venda_data_criacao"},
        {"página com datas",
         "SELECT * FROM venda WHERE " + fechada + " AND data_criacao >= ? AND data_criacao <= ? ORDER BY data_criacao "
                                                  "DESC LIMIT ? OFFSET ?",
         {"2026-03-10T03:00:00.000Z", "2026-03-11T02:59:59.999Z", 10, 0}, "idx_venda_data_criacao"},
        {"contagem com datas",
         "SELECT COUNT(*), SUM(data_cancelamento IS NOT NULL), SUM(data_finalizacao IS NOT NULL) FROM venda WHERE " +
             fechada + " AND data_criacao >= ? AND data_criacao <= ?",
         {"2026-03-10T03:00:00.000Z", "2026-03-11T02:59:59.999Z"}, "idx_venda_data_criacao"},
        {"nota fiscal na busca", "SELECT id FROM venda WHERE id IN (SELECT venda_pos_id FROM resumo_fiscal WHERE numero = ?)",
         {12}, "idx_resumo_fiscal_numero"},
        {"maior número", "SELECT MAX(numero_venda) FROM venda", {}, "idx_venda_numero_venda"},
        {"linhas", "SELECT * FROM produto_lancado LEFT JOIN produto p ON p.id = produto_lancado.produto_id WHERE "
                   "produto_lancado.venda_id = ? ORDER BY produto_lancado.data_lancamento",
         {"v"}, "idx_produto_lancado_venda_id"},
        {"complementos", "SELECT * FROM complemento_lancado WHERE produto_lancado_id IN (?, ?)", {"a", "b"},
         "idx_complemento_lancado_produto_lancado_id"},
        {"notas", "SELECT * FROM observacao_lancada WHERE produto_lancado_id IN (?, ?)", {"a", "b"},
         "idx_observacao_lancada_produto_lancado_id"},
        {"taxas", "SELECT * FROM taxa_lancada WHERE venda_id = ? ORDER BY data_lancamento", {"v"},
         "idx_taxa_lancada_venda_id"},
        {"pagamentos", "SELECT * FROM pagamento WHERE venda_id = ? ORDER BY data_criacao", {"v"}, "idx_pagamento_venda_id"},
        {"tef", "SELECT venda_id FROM pagamento WHERE tef_identifier = ?", {"t"}, "idx_pagamento_tef_identifier"},
        {"resumo fiscal",
         "SELECT * FROM resumo_fiscal WHERE venda_pos_id = ? ORDER BY ocorrido_em IS NULL, ocorrido_em DESC LIMIT 1",
         {"v"}, "idx_resumo_fiscal_venda_pos_id"},
    };
    for (const auto &caso : casos) {
        const QString passos = plan(caso.sql, caso.params);
        EXPECT_TRUE(passos.contains(QString::fromLatin1(caso.indice))) << caso.caso << ": " << passos.toStdString();
    }
}

// A search by a sale's code, senha or number, in each form the history asks for it: its page and its counts,
// as the repository prepared them, reach the sales the index finds and read no other.
TEST_F(VendaQueryPlan, aSearchOfThreeCharactersOrMoreReadsOnlyTheSalesTheIndexFinds) {
    (void)runTask(repo->saveVenda("e1", 1, "t1", ptr(balcao({}, 1, "v1"))));
    VendaFilters todas;
    VendaFilters estreitas;
    estreitas.tipoVenda = TipoVenda::mesa;
    estreitas.finalizadas = true;
    estreitas.dataInicio = test::utc("2026-03-10T03:00:00.000Z");
    estreitas.dataFim = test::utc("2026-03-11T02:59:59.999Z");
    for (const VendaFilters &filters : {todas, estreitas}) {
        for (const char *busca : {"XAB12YZW", "312", "1234"}) {
            PaginationParams params;
            params.search = QString::fromLatin1(busca);
            (void)runTask(repo->findManyVendas(filters, params));
        }
    }
    const QRegularExpression todasAsVendas(QStringLiteral("\\bSCAN venda\\b(?!_)"));
    QStringList comandos;
    for (const sql::SqlRow &row : c().select(QStringLiteral("SELECT sql FROM sqlite_stmt WHERE sql LIKE '%FROM venda_busca%' "
                                                            "AND sql NOT LIKE '%sqlite_stmt%'"))) {
        comandos << row.at(0).toText();
    }
    comandos.removeDuplicates();
    // The page and the counts of a text and of a number, with and without the other filters.
    ASSERT_GE(comandos.size(), 8) << comandos.join(QStringLiteral("\n")).toStdString();
    for (const QString &comando : comandos) {
        // Planned with every value unbound: the plan of these statements does not depend on the values.
        const QString passos = plan(comando, sql::SqlParams(size_t(comando.count(u'?')), sql::SqlValue()));
        EXPECT_FALSE(passos.contains(todasAsVendas)) << comando.toStdString() << "\n" << passos.toStdString();
        EXPECT_TRUE(passos.contains(QStringLiteral("venda_busca"))) << passos.toStdString();
    }
}

} // namespace
} // namespace pdv
