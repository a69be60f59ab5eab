#include "database/local_db/schema/complemento_lancado.h"

#include "shared/helpers/json.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<ComplementoLancadoData, ComplementoLancadoCompanion>>
describeComplementoLancadoTable() {
    sql::TableDescription<ComplementoLancadoData, ComplementoLancadoCompanion> d;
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
    d.rowid(&C::rowid);
    d.fromPeers();
    return d.build(QStringLiteral("complemento_lancado"), QStringLiteral("ComplementoLancadoData"),
                   QStringLiteral("ComplementoLancadoCompanion"), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<ObservacaoLancadaData, ObservacaoLancadaCompanion>>
describeObservacaoLancadaTable() {
    sql::TableDescription<ObservacaoLancadaData, ObservacaoLancadaCompanion> d;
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
    d.rowid(&C::rowid);
    d.fromPeers();
    return d.build(QStringLiteral("observacao_lancada"), QStringLiteral("ObservacaoLancadaData"),
                   QStringLiteral("ObservacaoLancadaCompanion"), {QStringLiteral("id")});
}

} // namespace

ComplementoLancadoTable::ComplementoLancadoTable(sql::Database *database, QString alias)
    : Table(
          database,
          [] {
              static const auto description = describeComplementoLancadoTable();
              return description;
          }(),
          std::move(alias)) {}

ComplementoLancadoData ComplementoLancadoData::fromJson(const Json &json) {
    return ComplementoLancadoTable(nullptr).fromJson(json);
}

Json ComplementoLancadoData::toJson() const {
    Json out;
    ComplementoLancadoTable(nullptr).toJson(*this, out);
    return out;
}

ObservacaoLancadaTable::ObservacaoLancadaTable(sql::Database *database, QString alias)
    : Table(
          database,
          [] {
              static const auto description = describeObservacaoLancadaTable();
              return description;
          }(),
          std::move(alias)) {}

ObservacaoLancadaData ObservacaoLancadaData::fromJson(const Json &json) {
    return ObservacaoLancadaTable(nullptr).fromJson(json);
}

Json ObservacaoLancadaData::toJson() const {
    Json out;
    ObservacaoLancadaTable(nullptr).toJson(*this, out);
    return out;
}

} // namespace pdv
