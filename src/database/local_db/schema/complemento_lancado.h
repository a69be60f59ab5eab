#pragma once

#include "shared/sql/table.h"

namespace pdv {

/// One complement launched on a product line, with the group it was chosen through.
struct ComplementoLancadoData {
    QString id;
    QString grupoComplementoId;
    double quantidade = 0.0;
    QString empresaId;
    QString terminalId;
    double valorUnitario = 0.0;
    QString dataLancamento;
    QString complementoId;
    QString nomeComplemento;
    QString produtoLancadoId;

    /// Reads the JSON form; throws RowMappingError, naming the field, on a missing or null required
    /// member or a member of the wrong JSON type. Members that are not columns are ignored.
    [[nodiscard]] static ComplementoLancadoData fromJson(const Json &json);
    /// Every column under its field name, in column order, null for nothing.
    [[nodiscard]] Json toJson() const;
    bool operator==(const ComplementoLancadoData &) const = default;
};

/// The values of an insert into or update of complemento_lancado; absent values are left out.
struct ComplementoLancadoCompanion {
    sql::Value<QString> id;
    sql::Value<QString> grupoComplementoId;
    sql::Value<double> quantidade;
    sql::Value<QString> empresaId;
    sql::Value<QString> terminalId;
    sql::Value<double> valorUnitario;
    sql::Value<QString> dataLancamento;
    sql::Value<QString> complementoId;
    sql::Value<QString> nomeComplemento;
    sql::Value<QString> produtoLancadoId;
    sql::Value<qint64> rowid;
    bool operator==(const ComplementoLancadoCompanion &) const = default;
};

/// The columns of complemento_lancado, in column order: a column is its member above and its line here.
template <class Description>
void describeComplementoLancadoColumns(Description &d) {
    using R = ComplementoLancadoData;
    using C = ComplementoLancadoCompanion;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id).as(sql::ColumnFormat::NewId);
    d.column(QStringLiteral("grupo_complemento_id"), QStringLiteral("grupoComplementoId"), &R::grupoComplementoId,
             &C::grupoComplementoId);
    d.column(QStringLiteral("quantidade"), QStringLiteral("quantidade"), &R::quantidade, &C::quantidade);
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId, &C::empresaId);
    d.column(QStringLiteral("terminal_id"), QStringLiteral("terminalId"), &R::terminalId, &C::terminalId);
    d.column(QStringLiteral("valor_unitario"), QStringLiteral("valorUnitario"), &R::valorUnitario, &C::valorUnitario)
        .as(sql::ColumnFormat::Money);
    d.column(QStringLiteral("data_lancamento"), QStringLiteral("dataLancamento"), &R::dataLancamento,
             &C::dataLancamento).as(sql::ColumnFormat::UtcTime);
    d.column(QStringLiteral("complemento_id"), QStringLiteral("complementoId"), &R::complementoId, &C::complementoId)
        .constraint = QStringLiteral("REFERENCES complemento_produto (id)");
    d.column(QStringLiteral("nome_complemento"), QStringLiteral("nomeComplemento"), &R::nomeComplemento,
             &C::nomeComplemento);
    d.column(QStringLiteral("produto_lancado_id"), QStringLiteral("produtoLancadoId"), &R::produtoLancadoId,
             &C::produtoLancadoId).as(sql::ColumnFormat::NewId)
        .constraint = QStringLiteral("REFERENCES produto_lancado (id)");
}

/// The synced table of the complements of product lines.
class ComplementoLancadoTable : public sql::Table<ComplementoLancadoData, ComplementoLancadoCompanion> {
public:
    explicit ComplementoLancadoTable(sql::Database *database, QString alias = {});
    [[nodiscard]] ComplementoLancadoTable createAlias(QString alias) const {
        return ComplementoLancadoTable(database(), std::move(alias));
    }
};

/// One free-text note written on a product line.
struct ObservacaoLancadaData {
    QString id;
    QString observacao;
    QString empresaId;
    QString terminalId;
    QString dataLancamento;
    QString produtoLancadoId;

    /// Reads the JSON form; throws RowMappingError, naming the field, on a missing or null required
    /// member or a member of the wrong JSON type. Members that are not columns are ignored.
    [[nodiscard]] static ObservacaoLancadaData fromJson(const Json &json);
    /// Every column under its field name, in column order, null for nothing.
    [[nodiscard]] Json toJson() const;
    bool operator==(const ObservacaoLancadaData &) const = default;
};

/// The values of an insert into or update of observacao_lancada; absent values are left out.
struct ObservacaoLancadaCompanion {
    sql::Value<QString> id;
    sql::Value<QString> observacao;
    sql::Value<QString> empresaId;
    sql::Value<QString> terminalId;
    sql::Value<QString> dataLancamento;
    sql::Value<QString> produtoLancadoId;
    sql::Value<qint64> rowid;
    bool operator==(const ObservacaoLancadaCompanion &) const = default;
};

/// The columns of observacao_lancada, in column order: a column is its member above and its line here.
template <class Description>
void describeObservacaoLancadaColumns(Description &d) {
    using R = ObservacaoLancadaData;
    using C = ObservacaoLancadaCompanion;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id).as(sql::ColumnFormat::NewId);
    d.column(QStringLiteral("observacao"), QStringLiteral("observacao"), &R::observacao, &C::observacao);
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId, &C::empresaId);
    d.column(QStringLiteral("terminal_id"), QStringLiteral("terminalId"), &R::terminalId, &C::terminalId);
    d.column(QStringLiteral("data_lancamento"), QStringLiteral("dataLancamento"), &R::dataLancamento,
             &C::dataLancamento).as(sql::ColumnFormat::UtcTime);
    d.column(QStringLiteral("produto_lancado_id"), QStringLiteral("produtoLancadoId"), &R::produtoLancadoId,
             &C::produtoLancadoId).as(sql::ColumnFormat::NewId)
        .constraint = QStringLiteral("REFERENCES produto_lancado (id)");
}

/// The synced table of the notes of product lines.
class ObservacaoLancadaTable : public sql::Table<ObservacaoLancadaData, ObservacaoLancadaCompanion> {
public:
    explicit ObservacaoLancadaTable(sql::Database *database, QString alias = {});
    [[nodiscard]] ObservacaoLancadaTable createAlias(QString alias) const {
        return ObservacaoLancadaTable(database(), std::move(alias));
    }
};

} // namespace pdv
