#include "database/local_db/schema/preferencias.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<PreferenciasTerminalData, PreferenciasTerminalCompanion>>
describePreferenciasTerminalTable() {
    sql::TableDescription<PreferenciasTerminalData, PreferenciasTerminalCompanion> d;
    using R = PreferenciasTerminalData;
    using C = PreferenciasTerminalCompanion;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id);
    d.column(QStringLiteral("terminal_id"), QStringLiteral("terminalId"), &R::terminalId, &C::terminalId).constraint =
        QStringLiteral("REFERENCES terminal (id)");
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId, &C::empresaId);
    d.column(QStringLiteral("impressora_finalizacao_id"), QStringLiteral("impressoraFinalizacaoId"),
             &R::impressoraFinalizacaoId, &C::impressoraFinalizacaoId)
        .constraint = QStringLiteral("REFERENCES impressora (id)");
    d.column(QStringLiteral("compartilhar_mesas"), QStringLiteral("compartilharMesas"), &R::compartilharMesas,
             &C::compartilharMesas)
        .clientDefault = sql::FieldValue(true);
    d.column(QStringLiteral("fiscal_ativo"), QStringLiteral("fiscalAtivo"), &R::fiscalAtivo, &C::fiscalAtivo);
    d.column(QStringLiteral("leitor_habilitado"), QStringLiteral("leitorHabilitado"), &R::leitorHabilitado,
             &C::leitorHabilitado);
    d.column(QStringLiteral("senha_numero_min"), QStringLiteral("senhaNumeroMin"), &R::senhaNumeroMin,
             &C::senhaNumeroMin);
    d.column(QStringLiteral("senha_numero_max"), QStringLiteral("senhaNumeroMax"), &R::senhaNumeroMax,
             &C::senhaNumeroMax);
    d.column(QStringLiteral("senha_proximo_numero"), QStringLiteral("senhaProximoNumero"), &R::senhaProximoNumero,
             &C::senhaProximoNumero);
    d.rowid(&C::rowid);
    d.fromPeers();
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
    return PreferenciasTerminalData{
        std::move(id), std::move(terminalId), std::move(empresaId), std::nullopt, true, false, false, 1, 1000, 1};
}

} // namespace pdv
