/*
 * Builds ready-made records with fixed values, so that a test states only what matters to it. Ids
 * and dates are constants: two products from here share the id prod-1, while add-ons, users and
 * payment means take theirs from the argument.
 */
#pragma once

// Small menu, user and payment-means records for the sale entities' tests.

#include "core/cardapio/domain/entities/complemento_produto_entity.h"
#include "core/cardapio/domain/entities/produto_entity.h"
#include "core/pagamento/domain/entities/meio_pagamento_entity.h"
#include "core/pessoa/domain/entities/usuario_pdv_entity.h"
#include "shared/async/virtual_time.h"

#include <QDateTime>
#include <QString>

namespace pdv::test {

// The trailing Z in the text is what makes the result UTC; without an offset Qt reads local time.
// Text that does not parse gives an invalid QDateTime, not an error.
inline QDateTime utc(const char *iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs); }

inline ProdutoEntity produto(double valor, bool permiteDesconto = true, bool permiteAcrescimo = true) {
    ProdutoEntity p;
    p.id = QStringLiteral("prod-1");
    p.nome = QStringLiteral("X-Burguer");
    p.valor = valor;
    p.incideTaxa = true;
    p.permiteDesconto = permiteDesconto;
    p.permiteAcrescimo = permiteAcrescimo;
    p.dataCriacao = utc("2025-06-01T12:00:00.000Z");
    p.dataAtualizacao = utc("2025-06-02T12:00:00.000Z");
    return p;
}

// The price impact is passed as its stored text, not as an enum.
inline ComplementoProdutoEntity complemento(const char *id, double valor, const char *impacto = "aumenta") {
    ComplementoProdutoEntity c;
    c.id = QString::fromLatin1(id);
    c.nome = QStringLiteral("Bacon ") + c.id;
    c.valor = valor;
    c.tipoImpactoPreco = QString::fromLatin1(impacto);
    c.ativo = true;
    c.dataCriacao = utc("2025-06-01T12:00:00.000Z");
    c.dataAtualizacao = utc("2025-06-01T12:00:00.000Z");
    return c;
}

inline UsuarioPdvEntity usuario(const char *id = "user-1") {
    UsuarioPdvEntity u;
    u.id = QString::fromLatin1(id);
    u.nome = QStringLiteral("Operador ") + u.id;
    u.password = QStringLiteral("1234");
    u.ativo = true;
    return u;
}

// Id and name follow the payment form, but the fiscal code is "01" whatever the form.
inline MeioPagamentoEntity meio(pagamento::FormasPagamentoAceitas forma) {
    MeioPagamentoEntity m;
    m.id = QStringLiteral("meio-") + pagamento::storedName(forma);
    m.nome = pagamento::displayText(forma);
    m.formaPagamentoFiscal = {forma, QStringLiteral("01")};
    return m;
}

} // namespace pdv::test
