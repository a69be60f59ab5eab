#pragma once

#include "shared/sql/table.h"

namespace pdv {

/// One payment part of a sale, with its payment-terminal (TEF) data; isTefConfirmed may hold nothing.
struct PagamentoData {
    QString id;
    double valor = 0.0;
    bool cancelado = false;
    QString empresaId;
    QString terminalId;
    bool isTefUsed = false;
    std::optional<bool> isTefConfirmed;
    std::optional<QString> tefIdentifier;
    std::optional<QString> tefAdquirente;
    std::optional<QString> cnpjAdquirente;
    std::optional<QString> codigoAutorizacao;
    std::optional<QString> tipoIntegracao;
    std::optional<QString> bandeiraCartao;
    QString dataCriacao;
    std::optional<QString> dataCancelamento;
    QString vendaId;
    QString realizadoPorId;
    std::optional<QString> canceladoPorId;
    QString meioPagamentoId;

    /// Reads the JSON form; throws RowMappingError, naming the field, on a missing or null required
    /// member or a member of the wrong JSON type. Members that are not columns are ignored.
    [[nodiscard]] static PagamentoData fromJson(const Json &json);
    /// Every column under its field name, in column order, null for nothing.
    [[nodiscard]] Json toJson() const;
    bool operator==(const PagamentoData &) const = default;
};

/// The values of an insert into or update of pagamento; absent values are left out.
struct PagamentoCompanion {
    sql::Value<QString> id;
    sql::Value<double> valor;
    sql::Value<bool> cancelado;
    sql::Value<QString> empresaId;
    sql::Value<QString> terminalId;
    sql::Value<bool> isTefUsed;
    sql::Value<std::optional<bool>> isTefConfirmed;
    sql::Value<std::optional<QString>> tefIdentifier;
    sql::Value<std::optional<QString>> tefAdquirente;
    sql::Value<std::optional<QString>> cnpjAdquirente;
    sql::Value<std::optional<QString>> codigoAutorizacao;
    sql::Value<std::optional<QString>> tipoIntegracao;
    sql::Value<std::optional<QString>> bandeiraCartao;
    sql::Value<QString> dataCriacao;
    sql::Value<std::optional<QString>> dataCancelamento;
    sql::Value<QString> vendaId;
    sql::Value<QString> realizadoPorId;
    sql::Value<std::optional<QString>> canceladoPorId;
    sql::Value<QString> meioPagamentoId;
    sql::Value<qint64> rowid;

    [[nodiscard]] static PagamentoCompanion insert(
        QString id, double valor, bool cancelado, QString empresaId, QString terminalId, bool isTefUsed,
        QString dataCriacao, QString vendaId, QString realizadoPorId, QString meioPagamentoId,
        sql::Value<std::optional<bool>> isTefConfirmed = {}, sql::Value<std::optional<QString>> tefIdentifier = {},
        sql::Value<std::optional<QString>> tefAdquirente = {}, sql::Value<std::optional<QString>> cnpjAdquirente = {},
        sql::Value<std::optional<QString>> codigoAutorizacao = {},
        sql::Value<std::optional<QString>> tipoIntegracao = {}, sql::Value<std::optional<QString>> bandeiraCartao = {},
        sql::Value<std::optional<QString>> dataCancelamento = {},
        sql::Value<std::optional<QString>> canceladoPorId = {});
    bool operator==(const PagamentoCompanion &) const = default;
};

/// The synced table of the payments of sales.
class PagamentoTable : public sql::Table<PagamentoData, PagamentoCompanion> {
public:
    explicit PagamentoTable(sql::Database *database, QString alias = {});
    [[nodiscard]] PagamentoTable createAlias(QString alias) const {
        return PagamentoTable(database(), std::move(alias));
    }
};

} // namespace pdv
