/*
 * Holds a payment in two forms and ties both to the database columns. PagamentoData is a whole row
 * as read, while PagamentoCompanion wraps each value so that a write can leave some out.
 * describePagamentoColumns pairs the SQL name, the field name and the member of both structs, and
 * the table object works from that pairing. A new column therefore needs a member in each struct,
 * a line in the column list and, to be set on insert, a parameter there.
 */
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
    // Three states: nothing, false and true. Test has_value() before reading the bool, since an
    // optional that holds false still counts as true in a condition.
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
    // Compares member by member, valor as an exact double, so amounts computed as 0.1 + 0.2 and as
    // 0.3 count as different.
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
    // Two layers: the outer Value says whether the column is written, the inner optional whether
    // it is written as null.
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
    // Has no counterpart in PagamentoData and no parameter in insert; a caller that must name the
    // rowid sets it on the companion afterwards.
    sql::Value<qint64> rowid;

    // Values that cannot be null are required and come first; the nullable ones follow, absent by
    // default. The order therefore differs from the column order: dataCriacao is the seventh
    // argument but the fourteenth column. Several neighbouring parameters are QString, so the
    // compiler accepts them in the wrong order.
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

/// The columns of pagamento, in column order: a column is its member above and its line here.
template <class Description>
void describePagamentoColumns(Description &d) {
    using R = PagamentoData;
    using C = PagamentoCompanion;
    // The first name is the SQL column, the second the field name that JSON uses, such as
    // is_tef_used and isTefUsed. Both member pointers must name the same field, or reads and
    // writes of the column would go to different members.
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id).as(sql::ColumnFormat::NewId);
    d.column(QStringLiteral("valor"), QStringLiteral("valor"), &R::valor, &C::valor).as(sql::ColumnFormat::Money);
    d.column(QStringLiteral("cancelado"), QStringLiteral("cancelado"), &R::cancelado, &C::cancelado);
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId, &C::empresaId);
    d.column(QStringLiteral("terminal_id"), QStringLiteral("terminalId"), &R::terminalId, &C::terminalId);
    d.column(QStringLiteral("is_tef_used"), QStringLiteral("isTefUsed"), &R::isTefUsed, &C::isTefUsed);
    d.column(QStringLiteral("is_tef_confirmed"), QStringLiteral("isTefConfirmed"), &R::isTefConfirmed,
             &C::isTefConfirmed);
    d.column(QStringLiteral("tef_identifier"), QStringLiteral("tefIdentifier"), &R::tefIdentifier, &C::tefIdentifier);
    d.column(QStringLiteral("tef_adquirente"), QStringLiteral("tefAdquirente"), &R::tefAdquirente, &C::tefAdquirente);
    d.column(QStringLiteral("cnpj_adquirente"), QStringLiteral("cnpjAdquirente"), &R::cnpjAdquirente,
             &C::cnpjAdquirente);
    d.column(QStringLiteral("codigo_autorizacao"), QStringLiteral("codigoAutorizacao"), &R::codigoAutorizacao,
             &C::codigoAutorizacao);
    d.column(QStringLiteral("tipo_integracao"), QStringLiteral("tipoIntegracao"), &R::tipoIntegracao,
             &C::tipoIntegracao);
    d.column(QStringLiteral("bandeira_cartao"), QStringLiteral("bandeiraCartao"), &R::bandeiraCartao,
             &C::bandeiraCartao);
    // The member is a plain QString, so nothing in its type says that it holds a time; each time
    // column has to ask for the format itself.
    d.column(QStringLiteral("data_criacao"), QStringLiteral("dataCriacao"), &R::dataCriacao, &C::dataCriacao)
        .as(sql::ColumnFormat::UtcTime);
    d.column(QStringLiteral("data_cancelamento"), QStringLiteral("dataCancelamento"), &R::dataCancelamento,
             &C::dataCancelamento).as(sql::ColumnFormat::UtcTime);
    d.column(QStringLiteral("venda_id"), QStringLiteral("vendaId"), &R::vendaId, &C::vendaId)
        .as(sql::ColumnFormat::NewId).constraint =
        QStringLiteral("REFERENCES venda (id)");
    d.column(QStringLiteral("realizado_por_id"), QStringLiteral("realizadoPorId"), &R::realizadoPorId,
             &C::realizadoPorId)
        .constraint = QStringLiteral("REFERENCES usuario_pdv (id)");
    // SQLite accepts a null in a column with a REFERENCES clause, so this optional member can stay
    // empty while realizado_por_id above is required.
    d.column(QStringLiteral("cancelado_por_id"), QStringLiteral("canceladoPorId"), &R::canceladoPorId,
             &C::canceladoPorId)
        .constraint = QStringLiteral("REFERENCES usuario_pdv (id)");
    d.column(QStringLiteral("meio_pagamento_id"), QStringLiteral("meioPagamentoId"), &R::meioPagamentoId,
             &C::meioPagamentoId)
        .constraint = QStringLiteral("REFERENCES meio_pagamento (id)");
}

/// The synced table of the payments of sales.
class PagamentoTable : public sql::Table<PagamentoData, PagamentoCompanion> {
public:
    explicit PagamentoTable(sql::Database *database, QString alias = {});
    // Keeps the database and the column description and changes just the name the table goes by,
    // so that one query can use the same table more than once.
    [[nodiscard]] PagamentoTable createAlias(QString alias) const {
        return PagamentoTable(database(), std::move(alias));
    }
};

} // namespace pdv
