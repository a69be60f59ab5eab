/*
 * Builds the descriptions of empresa, parametro_empresa and terminal and hands them to the table
 * constructors. Each table has a builder that gathers its columns and an accessor that keeps the
 * result in a static, so constructing a table again reuses the first description. All three are
 * declared with NoCompanion, so no write values are described for them.
 */
#include "database/local_db/schema/empresa.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<EmpresaData, sql::NoCompanion>> describeEmpresaTable() {
    sql::TableDescription<EmpresaData, sql::NoCompanion> d;
    // The columns have to be in d before build is called, because build makes the const
    // description from what d has gathered.
    describeEmpresaColumns(d);
    d.fromPeers();
    return d.build(QStringLiteral("empresa"), QStringLiteral("EmpresaData"), QString(), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<EmpresaData, sql::NoCompanion>> empresaDescription() {
    static const auto description = describeEmpresaTable();
    return description;
}

std::shared_ptr<const sql::TableDescription<ParametroEmpresaData, sql::NoCompanion>> describeParametroEmpresaTable() {
    sql::TableDescription<ParametroEmpresaData, sql::NoCompanion> d;
    describeParametroEmpresaColumns(d);
    d.fromPeers();
    // The last list is empty here and for terminal, while empresa names its id column in it.
    return d.build(QStringLiteral("parametro_empresa"), QStringLiteral("ParametroEmpresaData"), QString(), {});
}

std::shared_ptr<const sql::TableDescription<ParametroEmpresaData, sql::NoCompanion>> parametroEmpresaDescription() {
    static const auto description = describeParametroEmpresaTable();
    return description;
}

std::shared_ptr<const sql::TableDescription<TerminalData, sql::NoCompanion>> describeTerminalTable() {
    sql::TableDescription<TerminalData, sql::NoCompanion> d;
    describeTerminalColumns(d);
    d.fromPeers();
    return d.build(QStringLiteral("terminal"), QStringLiteral("TerminalData"), QString(), {});
}

std::shared_ptr<const sql::TableDescription<TerminalData, sql::NoCompanion>> terminalDescription() {
    // Later calls skip the builder and return another shared pointer to the same description.
    static const auto description = describeTerminalTable();
    return description;
}

} // namespace

EmpresaTable::EmpresaTable(sql::Database *database) : Table(database, empresaDescription()) {}

ParametroEmpresaTable::ParametroEmpresaTable(sql::Database *database)
    : Table(database, parametroEmpresaDescription()) {}

TerminalTable::TerminalTable(sql::Database *database) : Table(database, terminalDescription()) {}

} // namespace pdv
