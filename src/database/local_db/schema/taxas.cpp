/*
 * Describes the two read-only fee tables, taxa and taxa_terminal, each through a pair of
 * functions: one builds the description, the other keeps it in a static and hands out shared
 * pointers to it. The constructors only pass that pointer and the database to the base class.
 */
#include "database/local_db/schema/taxas.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<TaxaData, sql::NoCompanion>> describeTaxaTable() {
    sql::TableDescription<TaxaData, sql::NoCompanion> d;
    describeTaxaColumns(d);
    d.fromPeers();
    return d.build(QStringLiteral("taxa"), QStringLiteral("TaxaData"), QString(), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<TaxaData, sql::NoCompanion>> taxaDescription() {
    // Built on the first call only; C++ guarantees a single initialization even if several threads
    // arrive together.
    static const auto description = describeTaxaTable();
    return description;
}

std::shared_ptr<const sql::TableDescription<TaxaTerminalData, sql::NoCompanion>> describeTaxaTerminalTable() {
    sql::TableDescription<TaxaTerminalData, sql::NoCompanion> d;
    describeTaxaTerminalColumns(d);
    d.fromPeers();
    return d.build(QStringLiteral("taxa_terminal"), QStringLiteral("TaxaTerminalData"), QString(),
                   {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<TaxaTerminalData, sql::NoCompanion>> taxaTerminalDescription() {
    // A static of its own, since the description type differs with the row type.
    static const auto description = describeTaxaTerminalTable();
    return description;
}

} // namespace

TaxaTable::TaxaTable(sql::Database *database) : Table(database, taxaDescription()) {}

TaxaTerminalTable::TaxaTerminalTable(sql::Database *database) : Table(database, taxaTerminalDescription()) {}

} // namespace pdv
