#include "database/local_db/schema/pagamento.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<MeioPagamentoData, sql::NoCompanion>> describeMeioPagamentoTable() {
    sql::TableDescription<MeioPagamentoData, sql::NoCompanion> d;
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
    d.fromPeers();
    return d.build(QStringLiteral("meio_pagamento"), QStringLiteral("MeioPagamentoData"), QString(),
                   {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<MeioPagamentoData, sql::NoCompanion>> meioPagamentoDescription() {
    static const auto description = describeMeioPagamentoTable();
    return description;
}

std::shared_ptr<const sql::TableDescription<FormaPagamentoFiscalData, sql::NoCompanion>>
describeFormaPagamentoFiscalTable() {
    sql::TableDescription<FormaPagamentoFiscalData, sql::NoCompanion> d;
    using R = FormaPagamentoFiscalData;
    d.column(QStringLiteral("nome"), QStringLiteral("nome"), &R::nome);
    d.column(QStringLiteral("codigo_fiscal"), QStringLiteral("codigoFiscal"), &R::codigoFiscal);
    d.column(QStringLiteral("data_criacao"), QStringLiteral("dataCriacao"), &R::dataCriacao);
    d.fromPeers();
    return d.build(QStringLiteral("forma_pagamento_fiscal"), QStringLiteral("FormaPagamentoFiscalData"), QString(),
                   {QStringLiteral("nome")});
}

std::shared_ptr<const sql::TableDescription<FormaPagamentoFiscalData, sql::NoCompanion>>
formaPagamentoFiscalDescription() {
    static const auto description = describeFormaPagamentoFiscalTable();
    return description;
}

} // namespace

MeioPagamentoTable::MeioPagamentoTable(sql::Database *database) : Table(database, meioPagamentoDescription()) {}

FormaPagamentoFiscalTable::FormaPagamentoFiscalTable(sql::Database *database)
    : Table(database, formaPagamentoFiscalDescription()) {}

} // namespace pdv
