/*
 * Fills a local database with repeatable sales history and supplies a matching session. Each
 * sale's values follow from its index, so two runs with the same count write the same rows. The
 * registry rows go in first, since the sales, lines and payments refer to them by fixed ids. The
 * seeding function opens no transaction of its own, so the caller must, and it expects a database
 * without these ids. The session and the rows agree on one company, e1.
 */
#pragma once

// The stored sales the history benchmarks read: closed counter sales, one every five minutes from March
// 2025, two lines and a payment each, one in ten cancelled, each with a code of eight capital letters as the
// terminal makes them and a senha (1 to 999, round and round), over the registry rows they name; and the
// session of their company.

#include "shared/helpers/persisted_app_state.h"
#include "shared/sql/connection.h"

#include <QDateTime>

namespace bench {

// A fixed session that stores nothing: the token and the physical identifier read as empty
// strings.
class BenchSession final : public pdv::PersistedAppState {
public:
    [[nodiscard]] QString authToken() const override { return {}; }
    // Must stay equal to the empresa_id that seedClosedSales writes in its rows.
    [[nodiscard]] QString empresaId() const override { return QStringLiteral("e1"); }
    [[nodiscard]] QString physicalIdentifier() const override { return {}; }
    // The value is dropped, so physicalIdentifier() still reads empty afterwards.
    void setPhysicalIdentifier(const QString &) override {}
};

/// The code of the i-th sale: i in base 26, eight letters.
inline QString codigoDaVenda(int i) {
    // Filled from the last letter backwards, with leading places left as A: 0 gives AAAAAAAA, 25
    // gives AAAAAAAZ and 27 gives AAAAAABB. Eight places hold more values than an int, so
    // different indexes of zero or more never share a code.
    QString codigo(8, u'A');
    for (int k = 7; k >= 0; --k, i /= 26) codigo[k] = QChar(u'A' + i % 26);
    return codigo;
}

/// Writes `count` sales inside the caller's transaction; with fiscal summaries, every tenth sale has one.
inline void seedClosedSales(pdv::sql::Connection &c, int count, bool withFiscalSummaries) {
    // The payment method below names this row by 'dinheiro', and each payment names the method by
    // m1. The dates of these registry rows are only the text 'x', so they cannot be parsed or
    // sorted as times.
    c.execute(QStringLiteral("INSERT INTO forma_pagamento_fiscal (nome, data_criacao) VALUES ('dinheiro', 'x')"));
    c.execute(QStringLiteral("INSERT INTO meio_pagamento (id, nome, tef_ativo, is_parcelavel, empresa_id, "
                             "tipo_parcelamento, forma_pagamento_fiscal_ref, data_criacao) VALUES ('m1', "
                             "'Dinheiro', 0, 0, 'e1', 'jurosCliente', 'dinheiro', 'x')"));
    // The profile comes before the operator u1, who refers to it as p1.
    c.execute(QStringLiteral("INSERT INTO perfil_pdv (id, role, cancelar_venda, cancelar_produto, "
                             "aplicar_desconto_produto, aplicar_desconto_venda, aplicar_acrescimo_produto, "
                             "aplicar_acrescimo_venda, remover_produto_lancado, remover_pagamento, "
                             "reimprimir, acesso_visao_geral, acesso_historico, acesso_mesa, acesso_balcao, "
                             "acesso_configuracoes, crud_cardapio, crud_usuario, crud_cliente, "
                             "encerrar_caixa, lancar_taxa, remover_taxa, empresa_id, data_criacao, "
                             "data_atualizacao) VALUES ('p1', 'Caixa', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, "
                             "1, 1, 1, 1, 1, 1, 1, 'e1', 'x', 'x')"));
    c.execute(QStringLiteral("INSERT INTO usuario_pdv (id, nome, ativo, password, perfil_pdv_id, empresa_id, "
                             "data_criacao, data_atualizacao) VALUES ('u1', 'Operador', 1, 's', 'p1', 'e1', "
                             "'x', 'x')"));
    const QDateTime inicio(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
        const QString id = QStringLiteral("v%1").arg(i);
        // Widened to 64 bits before multiplying, as a large index times 300 would overflow an int.
        // Sale 1 is at 2025-03-01T10:05:00.000Z; the fixed-width UTC text sorts in time order.
        const QString quando = inicio.addSecs(qint64(i) * 300).toString(Qt::ISODateWithMs);
        // A sale has either a finishing or a cancelling time, the other being null: v0, v10 and
        // v20 are cancelled, the rest finished. The senha starts at 1, reaches 999 at index 998
        // and returns to 1 at index 999.
        c.execute(QStringLiteral("INSERT INTO venda (id, numero_venda, codigo_venda, senha, tipo_venda, "
                                 "venda_compartilhada, empresa_id, terminal_id, valor_final, total_desconto, "
                                 "total_acrescimo, data_criacao, data_ultima_modificacao, "
                                 "data_ultimo_produto_lancado, data_finalizacao, data_cancelamento, "
                                 "ultimo_responsavel_id, aberto_por_id) VALUES (?, ?, ?, ?, 'balcao', 0, 'e1', "
                                 "'t1', 20, 0, 0, ?, ?, ?, ?, ?, 'u1', 'u1')"),
                  {id, i + 1, codigoDaVenda(i), QString::number(i % 999 + 1),
                   quando, quando, quando,
                   i % 10 == 0 ? pdv::sql::SqlValue() : pdv::sql::SqlValue(quando),
                   i % 10 == 0 ? pdv::sql::SqlValue(quando) : pdv::sql::SqlValue()});
        // Two lines of 10 make up the sale's valor_final of 20, which the single payment below
        // covers; change these amounts together.
        for (int l = 0; l < 2; ++l) {
            c.execute(QStringLiteral("INSERT INTO produto_lancado (id, quantidade, valor_unitario, valor_final, "
                                     "empresa_id, terminal_id, removido, incidiu_taxa, data_lancamento, "
                                     "produto_id, nome_produto, venda_id, lancado_por_id) VALUES (?, 1, 10, "
                                     "10, 'e1', 't1', 0, 1, ?, 'prod-1', 'Produto', ?, 'u1')"),
                      {id + QStringLiteral("-l%1").arg(l), quando, id});
        }
        c.execute(QStringLiteral("INSERT INTO pagamento (id, valor, cancelado, empresa_id, terminal_id, "
                                 "is_tef_used, data_criacao, venda_id, realizado_por_id, meio_pagamento_id) "
                                 "VALUES (?, 20, 0, 'e1', 't1', 0, ?, ?, 'u1', 'm1')"),
                  {id + QStringLiteral("-p"), quando, id});
        // Remainder 5 picks v5, v15, v25 and so on, which are never the cancelled sales, whose
        // remainder is 0.
        if (withFiscalSummaries && i % 10 == 5) {
            c.execute(QStringLiteral("INSERT INTO resumo_fiscal (id, status, numero, tipo_doc, modelo, "
                                     "empresa_id, venda_pos_id, data_criacao, data_ultima_modificacao) VALUES "
                                     "(?, 'EMITIDA', ?, 'NFCE', 65, 'e1', ?, ?, ?)"),
                      {id + QStringLiteral("-rf"), i, id, quando, quando});
        }
    }
}

} // namespace bench
