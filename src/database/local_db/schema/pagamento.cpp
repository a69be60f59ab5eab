/*
 * Supplies the SQL descriptions behind the two payment tables and passes them to the table
 * constructors. Building one runs the header's column template over a fresh sql::TableDescription,
 * marks it with fromPeers() and names the table, row type and key. The result is cached, so table
 * objects of one kind share a single const description.
 */
#include "database/local_db/schema/pagamento.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<MeioPagamentoData, sql::NoCompanion>> describeMeioPagamentoTable() {
    sql::TableDescription<MeioPagamentoData, sql::NoCompanion> d;
    describeMeioPagamentoColumns(d);
    d.fromPeers();
    return d.build(QStringLiteral("meio_pagamento"), QStringLiteral("MeioPagamentoData"), QString(),
                   {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<MeioPagamentoData, sql::NoCompanion>> meioPagamentoDescription() {
    // Built on the first call, which C++ makes thread-safe; later calls only copy the shared_ptr.
    static const auto description = describeMeioPagamentoTable();
    return description;
}

std::shared_ptr<const sql::TableDescription<FormaPagamentoFiscalData, sql::NoCompanion>>
describeFormaPagamentoFiscalTable() {
    sql::TableDescription<FormaPagamentoFiscalData, sql::NoCompanion> d;
    describeFormaPagamentoFiscalColumns(d);
    d.fromPeers();
    // The key is nome, the same column that meio_pagamento references.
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
