#pragma once

#include "shared/sql/table.h"

namespace pdv {

/// A payment means as the back office defines it: card-terminal integration, instalments and the
/// fiscal payment form it reports as (named by that form's `nome`).
struct MeioPagamentoData {
    QString id;
    QString nome;
    bool tefAtivo = false;
    bool isParcelavel = false;
    QString empresaId;
    /// Who pays the instalment interest: "jurosCliente" or "jurosVendedor".
    QString tipoParcelamento;
    QString formaPagamentoFiscalRef;
    QString dataCriacao;

    bool operator==(const MeioPagamentoData &) const = default;
};

/// The columns of meio_pagamento, in column order: a column is its member above and its line here.
template <class Description>
void describeMeioPagamentoColumns(Description &d) {
    using R = MeioPagamentoData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("nome"), QStringLiteral("nome"), &R::nome);
    d.column(QStringLiteral("tef_ativo"), QStringLiteral("tefAtivo"), &R::tefAtivo);
    d.column(QStringLiteral("is_parcelavel"), QStringLiteral("isParcelavel"), &R::isParcelavel).clientDefault =
        sql::FieldValue(false);
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId);
    d.column(QStringLiteral("tipo_parcelamento"), QStringLiteral("tipoParcelamento"), &R::tipoParcelamento);
    d.column(QStringLiteral("forma_pagamento_fiscal_ref"), QStringLiteral("formaPagamentoFiscalRef"),
             &R::formaPagamentoFiscalRef)
        .constraint = QStringLiteral("REFERENCES forma_pagamento_fiscal (nome)");
    d.column(QStringLiteral("data_criacao"), QStringLiteral("dataCriacao"), &R::dataCriacao);
}

/// The synced payment means; the terminal only reads them.
class MeioPagamentoTable : public sql::Table<MeioPagamentoData, sql::NoCompanion> {
public:
    explicit MeioPagamentoTable(sql::Database *database);
    /// Always under its own name.
    void createAlias(QString) const = delete;
};

/// A fiscal payment form, keyed by its name, with its code in the fiscal receipt.
struct FormaPagamentoFiscalData {
    QString nome;
    std::optional<QString> codigoFiscal;
    QString dataCriacao;

    bool operator==(const FormaPagamentoFiscalData &) const = default;
};

/// The columns of forma_pagamento_fiscal, in column order: a column is its member above and its line here.
template <class Description>
void describeFormaPagamentoFiscalColumns(Description &d) {
    using R = FormaPagamentoFiscalData;
    d.column(QStringLiteral("nome"), QStringLiteral("nome"), &R::nome);
    d.column(QStringLiteral("codigo_fiscal"), QStringLiteral("codigoFiscal"), &R::codigoFiscal);
    d.column(QStringLiteral("data_criacao"), QStringLiteral("dataCriacao"), &R::dataCriacao);
}

/// The synced fiscal payment forms; the terminal only reads them. The sync layer keeps an "id" beside
/// them that nothing here reads.
class FormaPagamentoFiscalTable : public sql::Table<FormaPagamentoFiscalData, sql::NoCompanion> {
public:
    explicit FormaPagamentoFiscalTable(sql::Database *database);
    /// Always under its own name.
    void createAlias(QString) const = delete;
};

} // namespace pdv
