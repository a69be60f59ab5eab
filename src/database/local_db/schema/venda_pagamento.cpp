#include "database/local_db/schema/venda_pagamento.h"

#include "shared/helpers/json.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<PagamentoData, PagamentoCompanion>> describePagamentoTable() {
    sql::TableDescription<PagamentoData, PagamentoCompanion> d;
    using R = PagamentoData;
    using C = PagamentoCompanion;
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
    d.column(QStringLiteral("cancelado_por_id"), QStringLiteral("canceladoPorId"), &R::canceladoPorId,
             &C::canceladoPorId)
        .constraint = QStringLiteral("REFERENCES usuario_pdv (id)");
    d.column(QStringLiteral("meio_pagamento_id"), QStringLiteral("meioPagamentoId"), &R::meioPagamentoId,
             &C::meioPagamentoId)
        .constraint = QStringLiteral("REFERENCES meio_pagamento (id)");
    d.rowid(&C::rowid);
    d.fromPeers();
    return d.build(QStringLiteral("pagamento"), QStringLiteral("PagamentoData"), QStringLiteral("PagamentoCompanion"),
                   {QStringLiteral("id")});
}

} // namespace

PagamentoCompanion PagamentoCompanion::insert(
    QString id, double valor, bool cancelado, QString empresaId, QString terminalId, bool isTefUsed,
    QString dataCriacao, QString vendaId, QString realizadoPorId, QString meioPagamentoId,
    sql::Value<std::optional<bool>> isTefConfirmed, sql::Value<std::optional<QString>> tefIdentifier,
    sql::Value<std::optional<QString>> tefAdquirente, sql::Value<std::optional<QString>> cnpjAdquirente,
    sql::Value<std::optional<QString>> codigoAutorizacao, sql::Value<std::optional<QString>> tipoIntegracao,
    sql::Value<std::optional<QString>> bandeiraCartao, sql::Value<std::optional<QString>> dataCancelamento,
    sql::Value<std::optional<QString>> canceladoPorId) {
    PagamentoCompanion c;
    c.id = std::move(id);
    c.valor = std::move(valor);
    c.cancelado = std::move(cancelado);
    c.empresaId = std::move(empresaId);
    c.terminalId = std::move(terminalId);
    c.isTefUsed = std::move(isTefUsed);
    c.isTefConfirmed = std::move(isTefConfirmed);
    c.tefIdentifier = std::move(tefIdentifier);
    c.tefAdquirente = std::move(tefAdquirente);
    c.cnpjAdquirente = std::move(cnpjAdquirente);
    c.codigoAutorizacao = std::move(codigoAutorizacao);
    c.tipoIntegracao = std::move(tipoIntegracao);
    c.bandeiraCartao = std::move(bandeiraCartao);
    c.dataCriacao = std::move(dataCriacao);
    c.dataCancelamento = std::move(dataCancelamento);
    c.vendaId = std::move(vendaId);
    c.realizadoPorId = std::move(realizadoPorId);
    c.canceladoPorId = std::move(canceladoPorId);
    c.meioPagamentoId = std::move(meioPagamentoId);
    return c;
}

PagamentoTable::PagamentoTable(sql::Database *database, QString alias)
    : Table(
          database,
          [] {
              static const auto description = describePagamentoTable();
              return description;
          }(),
          std::move(alias)) {}

PagamentoData PagamentoData::fromJson(const Json &json) { return PagamentoTable(nullptr).fromJson(json); }

Json PagamentoData::toJson() const {
    Json out;
    PagamentoTable(nullptr).toJson(*this, out);
    return out;
}

} // namespace pdv
