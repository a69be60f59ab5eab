#pragma once

// A closed counter sale with everything a statement shows — two lines, the first with a complement and a
// note, the service fee, two payments and change — stored as the sale screens leave it, and the statement's
// texts as the person reads them, in Brazilian number form.

#include "e2e/seed_session.h"
#include "shared/sql/connection.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <gtest/gtest.h>

namespace pdv::test {

/// The sale's own fields; its lines, fee and payments are always the same, from the seed's menu.
struct VendaCompleta {
    QString id;
    int numero = 0;
    QString codigo;
    QString terminalId;
    QString usuarioId;
    /// When it was opened and closed, as stored (UTC, ISO with milliseconds).
    QString quando;
};

/// 1 × Picanha na chapa 79,90 with + Bacon extra 6,00 and "Sem cebola"; 2 × Suco de laranja 9,00; the 10 %
/// service fee on the 103,90 of taxable lines, 10,39; paid 100,00 by credit and 20,00 in cash: 114,29, change 5,71.
inline void gravaVendaCompleta(sql::Connection &c, const VendaCompleta &v) {
    const QString empresa = kSeedEmpresa;
    const QString linha1 = v.id + QStringLiteral("-l1");
    const QString linha2 = v.id + QStringLiteral("-l2");
    c.execute(QStringLiteral("INSERT INTO venda (id, numero_venda, codigo_venda, tipo_venda, venda_compartilhada, "
                             "empresa_id, terminal_id, valor_final, total_desconto, total_acrescimo, data_criacao, "
                             "data_ultima_modificacao, data_ultimo_produto_lancado, data_finalizacao, "
                             "ultimo_responsavel_id, aberto_por_id) VALUES (?, ?, ?, 'balcao', 0, ?, ?, 114.29, 0, 0, "
                             "?, ?, ?, ?, ?, ?)"),
              {v.id, v.numero, v.codigo, empresa, v.terminalId, v.quando, v.quando, v.quando, v.quando, v.usuarioId,
               v.usuarioId});
    const QString linhaSql = QStringLiteral(
        "INSERT INTO produto_lancado (id, venda_id, produto_id, nome_produto, quantidade, valor_unitario, valor_final, "
        "empresa_id, terminal_id, removido, incidiu_taxa, data_lancamento, lancado_por_id) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 1, ?, ?)");
    c.execute(linhaSql, {linha1, v.id, QStringLiteral("a48782f5-6c24-53e2-9724-825feb94e8d2"),
                         QStringLiteral("Picanha na chapa"), 1, 79.9, 85.9, empresa, v.terminalId, v.quando, v.usuarioId});
    c.execute(linhaSql, {linha2, v.id, QStringLiteral("d06cf526-defc-5679-afcd-aa00fd4f122a"),
                         QStringLiteral("Suco de laranja"), 2, 9.0, 18.0, empresa, v.terminalId, v.quando, v.usuarioId});
    c.execute(QStringLiteral("INSERT INTO complemento_lancado (id, produto_lancado_id, grupo_complemento_id, "
                             "complemento_id, nome_complemento, quantidade, valor_unitario, empresa_id, terminal_id, "
                             "data_lancamento) VALUES (?, ?, '9925fcf6-b1a7-5868-944a-6f91039537ac', "
                             "'84ebf7a3-da77-5e70-89db-a2c1fdb431a5', 'Bacon extra', 1, 6, ?, ?, ?)"),
              {linha1 + QStringLiteral("-c"), linha1, empresa, v.terminalId, v.quando});
    c.execute(QStringLiteral("INSERT INTO observacao_lancada (id, produto_lancado_id, observacao, empresa_id, "
                             "terminal_id, data_lancamento) VALUES (?, ?, 'Sem cebola', ?, ?, ?)"),
              {linha1 + QStringLiteral("-o"), linha1, empresa, v.terminalId, v.quando});
    c.execute(QStringLiteral("INSERT INTO taxa_lancada (id, venda_id, taxa_id, empresa_id, terminal_id, nome, tipo, "
                             "valor, quantidade, valor_calculado, lancado_automatico, lancado_por_id, data_lancamento) "
                             "VALUES (?, ?, 'ecc5d778-1ff6-5d0c-894a-d0ea73d3ecfe', ?, ?, 'Taxa de serviço', "
                             "'percentual', 0.1, 1, 10.39, 0, ?, ?)"),
              {v.id + QStringLiteral("-t"), v.id, empresa, v.terminalId, v.usuarioId, v.quando});
    const QString pagamentoSql = QStringLiteral(
        "INSERT INTO pagamento (id, venda_id, meio_pagamento_id, valor, cancelado, is_tef_used, empresa_id, "
        "terminal_id, data_criacao, realizado_por_id) VALUES (?, ?, ?, ?, 0, 0, ?, ?, ?, ?)");
    c.execute(pagamentoSql, {v.id + QStringLiteral("-p1"), v.id, QStringLiteral("c2348fb0-024c-53e4-82f8-f3d23c90c9c7"),
                             100.0, empresa, v.terminalId, v.quando, v.usuarioId});
    c.execute(pagamentoSql, {v.id + QStringLiteral("-p2"), v.id, QStringLiteral("9b69445f-e6f6-5c35-8769-a18c752a5f48"),
                             20.0, empresa, v.terminalId, v.quando, v.usuarioId});
}

/// Whether all of `item` shows: inside the window and inside every clipping item above it (a scrolled list
/// clips the lines it scrolled away, or cuts one in half).
inline bool inteiroNaTela(const QQuickItem *item) {
    const QRectF proprio(0, 0, item->width(), item->height());
    const QRectF naCena = item->mapRectToScene(proprio);
    const QQuickWindow *window = item->window();
    if (!window || !QRectF(0, 0, window->width(), window->height()).adjusted(-1, -1, 1, 1).contains(naCena)) return false;
    for (const QQuickItem *acima = item->parentItem(); acima; acima = acima->parentItem()) {
        if (!acima->clip()) continue;
        const QRectF area = acima->mapRectToScene(QRectF(0, 0, acima->width(), acima->height()));
        if (!area.adjusted(-1, -1, 1, 1).contains(naCena)) return false;
    }
    return true;
}

/// What a person reads under `item`, in layout order: the texts shown whole (inside the window and every
/// clipping item, not faded out) and in full (one cut short is marked so).
inline QStringList textosLidos(const QQuickItem *item) {
    QStringList out;
    if (!item || !item->isVisible() || item->opacity() <= 0.0) return out;
    if (item->inherits("QQuickText")) {
        const QString texto = item->property("text").toString();
        if (!texto.isEmpty() && item->width() > 0 && inteiroNaTela(item)) {
            out << (item->property("truncated").toBool() ? texto + QStringLiteral(" [cortado]") : texto);
        }
    }
    for (const QQuickItem *child : item->childItems()) out << textosLidos(child);
    return out;
}

/// The first item called `name` in the visual tree under `item`.
inline const QQuickItem *itemChamado(const QQuickItem *item, const QString &name) {
    if (item->objectName() == name) return item;
    for (const QQuickItem *child : item->childItems()) {
        if (const QQuickItem *found = itemChamado(child, name)) return found;
    }
    return nullptr;
}

/// The text read right after `rotulo` among `textos`; empty when the label is not there.
inline QString aoLadoDe(const QStringList &textos, const QString &rotulo) {
    const qsizetype at = textos.indexOf(rotulo);
    return at >= 0 && at + 1 < textos.size() ? textos.at(at + 1) : QString();
}

/// The statement of the sale gravaVendaCompleta stores, as shown under `pagina` (the statement's page):
/// each line with its complement and note, the fee, the total, each payment and the change.
inline void esperaExtratoDaVendaCompleta(const QQuickItem *pagina) {
    ASSERT_NE(pagina, nullptr);
    const auto named = [pagina](const char *name) { return itemChamado(pagina, QString::fromLatin1(name)); };
    EXPECT_EQ(textosLidos(named("item0")),
              (QStringList{QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("Picanha na chapa"),
                           QStringLiteral("1"), QStringLiteral("un"), QStringLiteral("79,90"), QStringLiteral("85,90"),
                           QStringLiteral("+ Bacon extra"), QStringLiteral("1"), QStringLiteral("UN"),
                           QStringLiteral("6,00"), QStringLiteral("6,00"), QStringLiteral("* Sem cebola")}));
    EXPECT_EQ(textosLidos(named("item1")),
              (QStringList{QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("Suco de laranja"),
                           QStringLiteral("2"), QStringLiteral("un"), QStringLiteral("9,00"), QStringLiteral("18,00")}));
    EXPECT_EQ(named("item2"), nullptr);
    const QStringList todos = textosLidos(pagina);
    EXPECT_EQ(aoLadoDe(todos, QStringLiteral("Total taxas na conta")), QStringLiteral("10,39"));
    EXPECT_EQ(aoLadoDe(todos, QStringLiteral("Total de desconto na conta (-)")), QStringLiteral("0,00"));
    EXPECT_EQ(aoLadoDe(todos, QStringLiteral("TOTAL DO CUPOM  R$")), QStringLiteral("114,29"));
    EXPECT_EQ(textosLidos(named("pagamentosList")),
              (QStringList{QStringLiteral("Crédito"), QStringLiteral("100,00"), QStringLiteral("Dinheiro"),
                           QStringLiteral("20,00")}));
    EXPECT_EQ(aoLadoDe(todos, QStringLiteral("Troco")), QStringLiteral("5,71"));
}

} // namespace pdv::test
