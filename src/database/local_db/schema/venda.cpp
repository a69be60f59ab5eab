/*
 * Connects the sale row, its companion and the table class through one shared description of
 * venda. The first table object built, with or without a database, creates the description, and
 * later ones reuse it. Reading and writing JSON take the same path as storage, so the column list
 * in the header governs them all.
 */
#include "database/local_db/schema/venda.h"

#include "shared/helpers/json.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<VendaData, VendaCompanion>> describeVendaTable() {
    sql::TableDescription<VendaData, VendaCompanion> d;
    using C = VendaCompanion;
    describeVendaColumns(d);
    // Registered apart from the columns because VendaData has no rowid member: it can be set on a
    // write but does not show up in a row or its JSON.
    d.rowid(&C::rowid);
    d.fromPeers();
    return d.build(QStringLiteral("venda"), QStringLiteral("VendaData"), QStringLiteral("VendaCompanion"),
                   {QStringLiteral("id")});
}

} // namespace

VendaCompanion VendaCompanion::insert(
    QString id, qint64 numeroVenda, QString codigoVenda, QString tipoVenda, bool vendaCompartilhada, QString empresaId,
    QString terminalId, double valorFinal, double totalDesconto, double totalAcrescimo, QString dataCriacao,
    QString dataUltimaModificacao, QString dataUltimoProdutoLancado, QString ultimoResponsavelId, QString abertoPorId,
    sql::Value<std::optional<QString>> senha, sql::Value<std::optional<QString>> identificacao,
    sql::Value<std::optional<QString>> operacaoCaixaTerminalId, sql::Value<std::optional<QString>> numeroMesa,
    sql::Value<std::optional<QString>> statusMesa, sql::Value<std::optional<QString>> tipoDesconto,
    sql::Value<std::optional<double>> valorDesconto, sql::Value<std::optional<QString>> tipoAcrescimo,
    sql::Value<std::optional<double>> valorAcrescimo, sql::Value<std::optional<QString>> dataFinalizacao,
    sql::Value<std::optional<QString>> dataCancelamento, sql::Value<std::optional<QString>> motivoCancelamento,
    sql::Value<std::optional<QString>> firstSyncedAt, sql::Value<std::optional<QString>> finalizacaoSyncedAt,
    sql::Value<std::optional<QString>> feedbackEmissaoFiscal, sql::Value<std::optional<QString>> documentoCpfCnpj,
    sql::Value<std::optional<QString>> clientId, sql::Value<std::optional<QString>> canceladoPorId,
    sql::Value<qint64> rowid) {
    // Assignments follow column order, not argument order, so the match is by name. Required
    // arguments arrive plain and become present values; the others keep the state they came in.
    // With senha omitted, c.senha stays absent and the insert leaves that column out.
    VendaCompanion c;
    c.id = std::move(id);
    c.numeroVenda = std::move(numeroVenda);
    c.codigoVenda = std::move(codigoVenda);
    c.senha = std::move(senha);
    c.tipoVenda = std::move(tipoVenda);
    c.identificacao = std::move(identificacao);
    c.operacaoCaixaTerminalId = std::move(operacaoCaixaTerminalId);
    c.vendaCompartilhada = std::move(vendaCompartilhada);
    c.numeroMesa = std::move(numeroMesa);
    c.statusMesa = std::move(statusMesa);
    c.empresaId = std::move(empresaId);
    c.terminalId = std::move(terminalId);
    c.valorFinal = std::move(valorFinal);
    c.totalDesconto = std::move(totalDesconto);
    c.totalAcrescimo = std::move(totalAcrescimo);
    c.tipoDesconto = std::move(tipoDesconto);
    c.valorDesconto = std::move(valorDesconto);
    c.tipoAcrescimo = std::move(tipoAcrescimo);
    c.valorAcrescimo = std::move(valorAcrescimo);
    c.dataCriacao = std::move(dataCriacao);
    c.dataUltimaModificacao = std::move(dataUltimaModificacao);
    c.dataUltimoProdutoLancado = std::move(dataUltimoProdutoLancado);
    c.dataFinalizacao = std::move(dataFinalizacao);
    c.dataCancelamento = std::move(dataCancelamento);
    c.motivoCancelamento = std::move(motivoCancelamento);
    c.firstSyncedAt = std::move(firstSyncedAt);
    c.finalizacaoSyncedAt = std::move(finalizacaoSyncedAt);
    c.feedbackEmissaoFiscal = std::move(feedbackEmissaoFiscal);
    c.documentoCpfCnpj = std::move(documentoCpfCnpj);
    c.clientId = std::move(clientId);
    // Required, although it is set among the optional ones: its column comes late in the table.
    c.ultimoResponsavelId = std::move(ultimoResponsavelId);
    c.abertoPorId = std::move(abertoPorId);
    c.canceladoPorId = std::move(canceladoPorId);
    c.rowid = std::move(rowid);
    return c;
}

VendaTable::VendaTable(sql::Database *database, QString alias)
    : Table(
          database,
          [] {
              // Runs once for the whole program, so nothing that varies between table objects,
              // such as the alias, may go into the description.
              static const auto description = describeVendaTable();
              return description;
          }(),
          std::move(alias)) {}

// The temporary table costs little, as the description is already shared after the first use. It
// has no database, so a sale can be read from JSON before one is open.
VendaData VendaData::fromJson(const Json &json) { return VendaTable(nullptr).fromJson(json); }

Json VendaData::toJson() const {
    Json out;
    // Fills out in place; the temporary table is gone when the line ends, and the result does not
    // depend on it.
    VendaTable(nullptr).toJson(*this, out);
    return out;
}

} // namespace pdv
