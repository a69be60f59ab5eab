/*
 * Builds the descriptions of the endereco and regiao tables and hands them to the table
 * constructors. Each description is built when the first table object needs it, kept in a
 * function-local static and shared by later objects of that table.
 */
#include "database/local_db/schema/endereco.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<EnderecoData, sql::NoCompanion>> describeEnderecoTable() {
    sql::TableDescription<EnderecoData, sql::NoCompanion> d;
    describeEnderecoColumns(d);
    d.fromPeers();
    return d.build(QStringLiteral("endereco"), QStringLiteral("EnderecoData"), QString(), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<EnderecoData, sql::NoCompanion>> enderecoDescription() {
    // C++ runs this initialiser once, even if two threads construct the first table together, so
    // later calls return another pointer to the same const description.
    static const auto description = describeEnderecoTable();
    return description;
}

std::shared_ptr<const sql::TableDescription<RegiaoData, sql::NoCompanion>> describeRegiaoTable() {
    sql::TableDescription<RegiaoData, sql::NoCompanion> d;
    describeRegiaoColumns(d);
    d.fromPeers();
    return d.build(QStringLiteral("regiao"), QStringLiteral("RegiaoData"), QString(), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<RegiaoData, sql::NoCompanion>> regiaoDescription() {
    static const auto description = describeRegiaoTable();
    return description;
}

} // namespace

EnderecoTable::EnderecoTable(sql::Database *database) : Table(database, enderecoDescription()) {}

RegiaoTable::RegiaoTable(sql::Database *database) : Table(database, regiaoDescription()) {}

} // namespace pdv
