#pragma once

#include "shared/sql/table.h"

namespace pdv {

/// The terminal's preferences: table sharing, fiscal receipts, camera reader, closing printer and order numbers.
struct PreferenciasTerminalData {
    QString id;
    QString terminalId;
    QString empresaId;
    std::optional<QString> impressoraFinalizacaoId;
    bool compartilharMesas = false;
    bool fiscalAtivo = false;
    std::optional<bool> leitorHabilitado;
    qint64 senhaNumeroMin = 0;
    qint64 senhaNumeroMax = 0;
    qint64 senhaProximoNumero = 0;

    bool operator==(const PreferenciasTerminalData &) const = default;
};

/// The values of an insert into or update of preferencias_terminal; absent values are left out.
struct PreferenciasTerminalCompanion {
    sql::Value<QString> id;
    sql::Value<QString> terminalId;
    sql::Value<QString> empresaId;
    sql::Value<std::optional<QString>> impressoraFinalizacaoId;
    sql::Value<bool> compartilharMesas;
    sql::Value<bool> fiscalAtivo;
    sql::Value<std::optional<bool>> leitorHabilitado;
    sql::Value<qint64> senhaNumeroMin;
    sql::Value<qint64> senhaNumeroMax;
    sql::Value<qint64> senhaProximoNumero;
    sql::Value<qint64> rowid;

    /// A new row: the required values, and the optional ones only when given.
    [[nodiscard]] static PreferenciasTerminalCompanion
    insert(QString id, QString terminalId, QString empresaId, bool fiscalAtivo, qint64 senhaNumeroMin,
           qint64 senhaNumeroMax, qint64 senhaProximoNumero,
           sql::Value<std::optional<QString>> impressoraFinalizacaoId = {}, sql::Value<bool> compartilharMesas = {},
           sql::Value<std::optional<bool>> leitorHabilitado = {});
    bool operator==(const PreferenciasTerminalCompanion &) const = default;
};

/// The columns of preferencias_terminal, in column order: a column is its member above and its line here.
template <class Description>
void describePreferenciasTerminalColumns(Description &d) {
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
}

/// The synced preferences of the terminal; the terminal inserts and updates its own row.
class PreferenciasTerminalTable : public sql::Table<PreferenciasTerminalData, PreferenciasTerminalCompanion> {
public:
    explicit PreferenciasTerminalTable(sql::Database *database, QString alias = {});
    [[nodiscard]] PreferenciasTerminalTable createAlias(QString alias) const {
        return PreferenciasTerminalTable(database(), std::move(alias));
    }
};

/// The preferences of a terminal that has no row yet: tables shared, fiscal receipts and camera reader
/// off, no closing printer, order numbers 1 to 1000 starting at the minimum.
[[nodiscard]] PreferenciasTerminalData defaultPreferenciasTerminal(QString id, QString terminalId, QString empresaId);

} // namespace pdv
