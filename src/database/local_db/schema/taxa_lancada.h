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

/// The columns of taxa_lancada, in column order: a column is its member above and its line here.
template <class Description>
void describeTaxaLancadaColumns(Description &d) {
    using R = TaxaLancadaData;
    using C = TaxaLancadaCompanion;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id).as(sql::ColumnFormat::NewId);
    d.column(QStringLiteral("venda_id"), QStringLiteral("vendaId"), &R::vendaId, &C::vendaId)
        .as(sql::ColumnFormat::NewId);
    d.column(QStringLiteral("taxa_id"), QStringLiteral("taxaId"), &R::taxaId, &C::taxaId);
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId, &C::empresaId);
    d.column(QStringLiteral("terminal_id"), QStringLiteral("terminalId"), &R::terminalId, &C::terminalId);
    d.column(QStringLiteral("nome"), QStringLiteral("nome"), &R::nome, &C::nome);
    d.column(QStringLiteral("tipo"), QStringLiteral("tipo"), &R::tipo, &C::tipo);
    d.column(QStringLiteral("valor"), QStringLiteral("valor"), &R::valor, &C::valor);
    d.column(QStringLiteral("quantidade"), QStringLiteral("quantidade"), &R::quantidade, &C::quantidade);
    d.column(QStringLiteral("valor_calculado"), QStringLiteral("valorCalculado"), &R::valorCalculado,
             &C::valorCalculado).as(sql::ColumnFormat::Money);
    d.column(QStringLiteral("lancado_automatico"), QStringLiteral("lancadoAutomatico"), &R::lancadoAutomatico,
             &C::lancadoAutomatico);
    d.column(QStringLiteral("lancado_por_id"), QStringLiteral("lancadoPorId"), &R::lancadoPorId, &C::lancadoPorId);
    d.column(QStringLiteral("removido_por_id"), QStringLiteral("removidoPorId"), &R::removidoPorId, &C::removidoPorId);
    d.column(QStringLiteral("data_lancamento"), QStringLiteral("dataLancamento"), &R::dataLancamento,
             &C::dataLancamento).as(sql::ColumnFormat::UtcTime);
    d.column(QStringLiteral("data_remocao"), QStringLiteral("dataRemocao"), &R::dataRemocao, &C::dataRemocao)
        .as(sql::ColumnFormat::UtcTime);
}

/// The synced table of the fees of sales; its ids of other rows carry no declared reference.
class TaxaLancadaTable : public sql::Table<TaxaLancadaData, TaxaLancadaCompanion> {
public:
    explicit TaxaLancadaTable(sql::Database *database, QString alias = {});
    [[nodiscard]] TaxaLancadaTable createAlias(QString alias) const {
        return TaxaLancadaTable(database(), std::move(alias));
    }
};

} // namespace pdv
