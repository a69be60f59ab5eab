#include "database/local_db/schema/taxa_lancada.h"

#include "shared/helpers/json.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<TaxaLancadaData, TaxaLancadaCompanion>> describeTaxaLancadaTable() {
    sql::TableDescription<TaxaLancadaData, TaxaLancadaCompanion> d;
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
    d.rowid(&C::rowid);
    d.fromPeers();
    return d.build(QStringLiteral("taxa_lancada"), QStringLiteral("TaxaLancadaData"),
                   QStringLiteral("TaxaLancadaCompanion"), {QStringLiteral("id")});
}

} // namespace

TaxaLancadaCompanion TaxaLancadaCompanion::insert(QString id, QString vendaId, QString taxaId, QString empresaId,
                                                  QString terminalId, QString nome, QString tipo, double valor,
                                                  qint64 quantidade, double valorCalculado, bool lancadoAutomatico,
                                                  QString lancadoPorId, QString dataLancamento,
                                                  sql::Value<std::optional<QString>> removidoPorId,
                                                  sql::Value<std::optional<QString>> dataRemocao,
                                                  sql::Value<qint64> rowid) {
    TaxaLancadaCompanion c;
    c.id = std::move(id);
    c.vendaId = std::move(vendaId);
    c.taxaId = std::move(taxaId);
    c.empresaId = std::move(empresaId);
    c.terminalId = std::move(terminalId);
    c.nome = std::move(nome);
    c.tipo = std::move(tipo);
    c.valor = std::move(valor);
    c.quantidade = std::move(quantidade);
    c.valorCalculado = std::move(valorCalculado);
    c.lancadoAutomatico = std::move(lancadoAutomatico);
    c.lancadoPorId = std::move(lancadoPorId);
    c.removidoPorId = std::move(removidoPorId);
    c.dataLancamento = std::move(dataLancamento);
    c.dataRemocao = std::move(dataRemocao);
    c.rowid = std::move(rowid);
    return c;
}

TaxaLancadaTable::TaxaLancadaTable(sql::Database *database, QString alias)
    : Table(
          database,
          [] {
              static const auto description = describeTaxaLancadaTable();
              return description;
          }(),
          std::move(alias)) {}

TaxaLancadaData TaxaLancadaData::fromJson(const Json &json) { return TaxaLancadaTable(nullptr).fromJson(json); }

Json TaxaLancadaData::toJson() const {
    Json out;
    TaxaLancadaTable(nullptr).toJson(*this, out);
    return out;
}

} // namespace pdv
