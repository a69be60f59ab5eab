#include "database/local_db/schema/taxas.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<TaxaData, sql::NoCompanion>> describeTaxaTable() {
    sql::TableDescription<TaxaData, sql::NoCompanion> d;
    using R = TaxaData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId);
    d.column(QStringLiteral("nome"), QStringLiteral("nome"), &R::nome);
    d.column(QStringLiteral("valor"), QStringLiteral("valor"), &R::valor);
    d.column(QStringLiteral("tipo"), QStringLiteral("tipo"), &R::tipo);
    d.column(QStringLiteral("ativo"), QStringLiteral("ativo"), &R::ativo);
    d.column(QStringLiteral("tributado"), QStringLiteral("tributado"), &R::tributado);
    d.column(QStringLiteral("ncm"), QStringLiteral("ncm"), &R::ncm);
    d.column(QStringLiteral("data_criacao"), QStringLiteral("dataCriacao"), &R::dataCriacao);
    d.column(QStringLiteral("data_atualizacao"), QStringLiteral("dataAtualizacao"), &R::dataAtualizacao);
    d.column(QStringLiteral("data_exclusao"), QStringLiteral("dataExclusao"), &R::dataExclusao);
    d.fromPeers();
    return d.build(QStringLiteral("taxa"), QStringLiteral("TaxaData"), QString(), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<TaxaData, sql::NoCompanion>> taxaDescription() {
    static const auto description = describeTaxaTable();
    return description;
}

std::shared_ptr<const sql::TableDescription<TaxaTerminalData, sql::NoCompanion>> describeTaxaTerminalTable() {
    sql::TableDescription<TaxaTerminalData, sql::NoCompanion> d;
    using R = TaxaTerminalData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("taxa_id"), QStringLiteral("taxaId"), &R::taxaId);
    d.column(QStringLiteral("terminal_id"), QStringLiteral("terminalId"), &R::terminalId);
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId);
    d.column(QStringLiteral("ativo"), QStringLiteral("ativo"), &R::ativo);
    d.column(QStringLiteral("automatico"), QStringLiteral("automatico"), &R::automatico);
    d.column(QStringLiteral("mesa"), QStringLiteral("mesa"), &R::mesa);
    d.column(QStringLiteral("balcao"), QStringLiteral("balcao"), &R::balcao);
    d.fromPeers();
    return d.build(QStringLiteral("taxa_terminal"), QStringLiteral("TaxaTerminalData"), QString(),
                   {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<TaxaTerminalData, sql::NoCompanion>> taxaTerminalDescription() {
    static const auto description = describeTaxaTerminalTable();
    return description;
}

} // namespace

TaxaTable::TaxaTable(sql::Database *database) : Table(database, taxaDescription()) {}

TaxaTerminalTable::TaxaTerminalTable(sql::Database *database) : Table(database, taxaTerminalDescription()) {}

} // namespace pdv
