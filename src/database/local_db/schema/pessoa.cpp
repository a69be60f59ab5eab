/*
 * Describes the client, terminal-user, profile and payment-grant tables and connects each
 * description to its table class. A table constructor asks a cached accessor for the description;
 * the first request runs the matching builder, which collects the columns, marks the table with
 * fromPeers() and fixes its name and key. The four tables use sql::NoCompanion, so their
 * descriptions carry row members but no insert or update values.
 */
#include "database/local_db/schema/pessoa.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<ClienteData, sql::NoCompanion>> describeClienteTable() {
    sql::TableDescription<ClienteData, sql::NoCompanion> d;
    describeClienteColumns(d);
    d.fromPeers();
    return d.build(QStringLiteral("cliente"), QStringLiteral("ClienteData"), QString(), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<ClienteData, sql::NoCompanion>> clienteDescription() {
    // Built when the first ClienteTable is constructed rather than at program start, so it does
    // not depend on the order in which other source files initialise their statics.
    static const auto description = describeClienteTable();
    return description;
}

std::shared_ptr<const sql::TableDescription<UsuarioPdvData, sql::NoCompanion>> describeUsuarioPdvTable() {
    sql::TableDescription<UsuarioPdvData, sql::NoCompanion> d;
    // This template also sets hiddenInText on the password column, so the mark is in place before
    // build() runs.
    describeUsuarioPdvColumns(d);
    d.fromPeers();
    return d.build(QStringLiteral("usuario_pdv"), QStringLiteral("UsuarioPdvData"), QString(), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<UsuarioPdvData, sql::NoCompanion>> usuarioPdvDescription() {
    static const auto description = describeUsuarioPdvTable();
    return description;
}

std::shared_ptr<const sql::TableDescription<PerfilPdvData, sql::NoCompanion>> describePerfilPdvTable() {
    sql::TableDescription<PerfilPdvData, sql::NoCompanion> d;
    describePerfilPdvColumns(d);
    d.fromPeers();
    return d.build(QStringLiteral("perfil_pdv"), QStringLiteral("PerfilPdvData"), QString(), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<PerfilPdvData, sql::NoCompanion>> perfilPdvDescription() {
    static const auto description = describePerfilPdvTable();
    return description;
}

std::shared_ptr<const sql::TableDescription<PerfilPdvAcessoMeiosPagamentoMapData, sql::NoCompanion>>
describePerfilPdvAcessoMeiosPagamentoMapTable() {
    sql::TableDescription<PerfilPdvAcessoMeiosPagamentoMapData, sql::NoCompanion> d;
    describePerfilPdvAcessoMeiosPagamentoMapColumns(d);
    d.fromPeers();
    // The key is the grant's own id, not the pair of profile and payment means, so this
    // description does not itself rule out two rows granting the same pair.
    return d.build(QStringLiteral("perfil_pdv_acesso_meios_pagamento_map"),
                   QStringLiteral("PerfilPdvAcessoMeiosPagamentoMapData"), QString(), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<PerfilPdvAcessoMeiosPagamentoMapData, sql::NoCompanion>>
perfilPdvAcessoMeiosPagamentoMapDescription() {
    static const auto description = describePerfilPdvAcessoMeiosPagamentoMapTable();
    return description;
}

} // namespace

ClienteTable::ClienteTable(sql::Database *database) : Table(database, clienteDescription()) {}

UsuarioPdvTable::UsuarioPdvTable(sql::Database *database) : Table(database, usuarioPdvDescription()) {}

PerfilPdvTable::PerfilPdvTable(sql::Database *database) : Table(database, perfilPdvDescription()) {}

PerfilPdvAcessoMeiosPagamentoMapTable::PerfilPdvAcessoMeiosPagamentoMapTable(sql::Database *database)
    : Table(database, perfilPdvAcessoMeiosPagamentoMapDescription()) {}

} // namespace pdv
