/*
 * Describes preferencias_terminal for reading and writing, fills the companion for a new row and
 * provides the fallback preferences. Table objects, aliased or not, share one description that is
 * built on first use.
 */
#include "database/local_db/schema/preferencias.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<PreferenciasTerminalData, PreferenciasTerminalCompanion>>
describePreferenciasTerminalTable() {
    sql::TableDescription<PreferenciasTerminalData, PreferenciasTerminalCompanion> d;
    using C = PreferenciasTerminalCompanion;
    describePreferenciasTerminalColumns(d);
    // The row struct has no rowid; only the companion can carry one, so it is registered apart
    // from the columns.
    d.rowid(&C::rowid);
    d.fromPeers();
    // The key list is empty: id is described as an ordinary column, not as the key.
    return d.build(QStringLiteral("preferencias_terminal"), QStringLiteral("PreferenciasTerminalData"),
                   QStringLiteral("PreferenciasTerminalCompanion"), {});
}

std::shared_ptr<const sql::TableDescription<PreferenciasTerminalData, PreferenciasTerminalCompanion>>
preferenciasTerminalDescription() {
    static const auto description = describePreferenciasTerminalTable();
    return description;
}

} // namespace

PreferenciasTerminalCompanion PreferenciasTerminalCompanion::insert(
    QString id, QString terminalId, QString empresaId, bool fiscalAtivo, qint64 senhaNumeroMin, qint64 senhaNumeroMax,
    qint64 senhaProximoNumero, sql::Value<std::optional<QString>> impressoraFinalizacaoId,
    sql::Value<bool> compartilharMesas, sql::Value<std::optional<bool>> leitorHabilitado) {
    PreferenciasTerminalCompanion c;
    c.id = std::move(id);
    c.terminalId = std::move(terminalId);
    c.empresaId = std::move(empresaId);
    // Passed on as received, so an argument the caller omitted stays absent instead of becoming a
    // null or false.
    c.impressoraFinalizacaoId = std::move(impressoraFinalizacaoId);
    c.compartilharMesas = std::move(compartilharMesas);
    c.fiscalAtivo = fiscalAtivo;
    c.leitorHabilitado = std::move(leitorHabilitado);
    c.senhaNumeroMin = senhaNumeroMin;
    c.senhaNumeroMax = senhaNumeroMax;
    c.senhaProximoNumero = senhaProximoNumero;
    return c;
}

PreferenciasTerminalTable::PreferenciasTerminalTable(sql::Database *database, QString alias)
    : Table(database, preferenciasTerminalDescription(), std::move(alias)) {}

PreferenciasTerminalData defaultPreferenciasTerminal(QString id, QString terminalId, QString empresaId) {
    // The values are positional and must follow the member order of the struct: no closing
    // printer, tables shared, fiscal off, reader off, then minimum 1, maximum 1000 and next number
    // 1. Swapping two members of the same type would compile and silently swap their values.
    return PreferenciasTerminalData{
        std::move(id), std::move(terminalId), std::move(empresaId), std::nullopt, true, false, false, 1, 1000, 1};
}

} // namespace pdv
