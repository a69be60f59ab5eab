#pragma once

#include "shared/sql/table.h"

namespace pdv {

/// One service fee launched on a sale, as it was when launched; a removed fee stays with its removal set.
struct TaxaLancadaData {
    QString id;
    QString vendaId;
    QString taxaId;
    QString empresaId;
    QString terminalId;
    QString nome;
    QString tipo;
    double valor = 0.0;
    qint64 quantidade = 0;
    double valorCalculado = 0.0;
    bool lancadoAutomatico = false;
    QString lancadoPorId;
    std::optional<QString> removidoPorId;
    QString dataLancamento;
    std::optional<QString> dataRemocao;

    /// Reads the JSON form; throws RowMappingError, naming the field, on a missing or null required
    /// member or a member of the wrong JSON type. Members that are not columns are ignored.
    [[nodiscard]] static TaxaLancadaData fromJson(const Json &json);
    /// Every column under its field name, in column order, null for nothing.
    [[nodiscard]] Json toJson() const;
    bool operator==(const TaxaLancadaData &) const = default;
};

/// The values of an insert into or update of taxa_lancada; absent values are left out.
struct TaxaLancadaCompanion {
    sql::Value<QString> id;
    sql::Value<QString> vendaId;
    sql::Value<QString> taxaId;
    sql::Value<QString> empresaId;
    sql::Value<QString> terminalId;
    sql::Value<QString> nome;
    sql::Value<QString> tipo;
    sql::Value<double> valor;
    sql::Value<qint64> quantidade;
    sql::Value<double> valorCalculado;
    sql::Value<bool> lancadoAutomatico;
    sql::Value<QString> lancadoPorId;
    sql::Value<std::optional<QString>> removidoPorId;
    sql::Value<QString> dataLancamento;
    sql::Value<std::optional<QString>> dataRemocao;
    sql::Value<qint64> rowid;

    [[nodiscard]] static TaxaLancadaCompanion
    insert(QString id, QString vendaId, QString taxaId, QString empresaId, QString terminalId, QString nome,
           QString tipo, double valor, qint64 quantidade, double valorCalculado, bool lancadoAutomatico,
           QString lancadoPorId, QString dataLancamento, sql::Value<std::optional<QString>> removidoPorId = {},
           sql::Value<std::optional<QString>> dataRemocao = {}, sql::Value<qint64> rowid = {});
    bool operator==(const TaxaLancadaCompanion &) const = default;
};

/// The synced table of the fees of sales; its ids of other rows carry no declared reference.
class TaxaLancadaTable : public sql::Table<TaxaLancadaData, TaxaLancadaCompanion> {
public:
    explicit TaxaLancadaTable(sql::Database *database, QString alias = {});
    [[nodiscard]] TaxaLancadaTable createAlias(QString alias) const {
        return TaxaLancadaTable(database(), std::move(alias));
    }
};

} // namespace pdv
