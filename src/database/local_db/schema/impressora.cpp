/*
 * Builds and caches the descriptions of the printer table, the per-terminal printer settings and
 * the product links, then passes each to its table's constructor. In each pair of functions, the
 * first assembles a description from the header's column list and the second keeps the result for
 * the life of the process. The settings table alone has a companion and a rowid, because it alone
 * takes writes through one.
 */
#include "database/local_db/schema/impressora.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<ImpressoraData, sql::NoCompanion>> describeImpressoraTable() {
    sql::TableDescription<ImpressoraData, sql::NoCompanion> d;
    describeImpressoraColumns(d);
    d.fromPeers();
    return d.build(QStringLiteral("impressora"), QStringLiteral("ImpressoraData"), QString(), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<ImpressoraData, sql::NoCompanion>> impressoraDescription() {
    // The first ImpressoraTable constructed triggers the build; later ones share the pointer held
    // here.
    static const auto description = describeImpressoraTable();
    return description;
}

std::shared_ptr<const sql::TableDescription<ImpressoraTerminalMapData, ImpressoraTerminalMapCompanion>>
describeImpressoraTerminalMapTable() {
    sql::TableDescription<ImpressoraTerminalMapData, ImpressoraTerminalMapCompanion> d;
    using C = ImpressoraTerminalMapCompanion;
    describeImpressoraTerminalMapColumns(d);
    // The rowid is bound to the companion only, so it can be given in a write but does not appear
    // in ImpressoraTerminalMapData.
    d.rowid(&C::rowid);
    d.fromPeers();
    return d.build(QStringLiteral("impressora_terminal_map"), QStringLiteral("ImpressoraTerminalMapData"),
                   QStringLiteral("ImpressoraTerminalMapCompanion"), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<ImpressoraTerminalMapData, ImpressoraTerminalMapCompanion>>
impressoraTerminalMapDescription() {
    static const auto description = describeImpressoraTerminalMapTable();
    return description;
}

std::shared_ptr<const sql::TableDescription<ProdutoImpressoraMapData, sql::NoCompanion>>
describeProdutoImpressoraMapTable() {
    // With NoCompanion, each column is bound to a row member alone, so there is no type here to
    // carry values for a write.
    sql::TableDescription<ProdutoImpressoraMapData, sql::NoCompanion> d;
    describeProdutoImpressoraMapColumns(d);
    d.fromPeers();
    return d.build(QStringLiteral("produto_impressora_map"), QStringLiteral("ProdutoImpressoraMapData"), QString(),
                   {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<ProdutoImpressoraMapData, sql::NoCompanion>>
produtoImpressoraMapDescription() {
    static const auto description = describeProdutoImpressoraMapTable();
    return description;
}

} // namespace

ImpressoraTable::ImpressoraTable(sql::Database *database) : Table(database, impressoraDescription()) {}

ImpressoraTerminalMapTable::ImpressoraTerminalMapTable(sql::Database *database)
    : Table(database, impressoraTerminalMapDescription()) {}

ProdutoImpressoraMapTable::ProdutoImpressoraMapTable(sql::Database *database)
    : Table(database, produtoImpressoraMapDescription()) {}

} // namespace pdv
