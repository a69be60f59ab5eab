#include "database/local_db/schema/venda.h"

#include "shared/helpers/json.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<VendaData, VendaCompanion>> describeVendaTable() {
    sql::TableDescription<VendaData, VendaCompanion> d;
    using R = VendaData;
    using C = VendaCompanion;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id).as(sql::ColumnFormat::NewId);
    d.column(QStringLiteral("numero_venda"), QStringLiteral("numeroVenda"), &R::numeroVenda, &C::numeroVenda);
    d.column(QStringLiteral("codigo_venda"), QStringLiteral("codigoVenda"), &R::codigoVenda, &C::codigoVenda);
    d.column(QStringLiteral("senha"), QStringLiteral("senha"), &R::senha, &C::senha);
    d.column(QStringLiteral("tipo_venda"), QStringLiteral("tipoVenda"), &R::tipoVenda, &C::tipoVenda);
    d.column(QStringLiteral("identificacao"), QStringLiteral("identificacao"), &R::identificacao, &C::identificacao);
    d.column(QStringLiteral("operacao_caixa_terminal_id"), QStringLiteral("operacaoCaixaTerminalId"),
             &R::operacaoCaixaTerminalId, &C::operacaoCaixaTerminalId);
    d.column(QStringLiteral("venda_compartilhada"), QStringLiteral("vendaCompartilhada"), &R::vendaCompartilhada,
             &C::vendaCompartilhada);
    d.column(QStringLiteral("numero_mesa"), QStringLiteral("numeroMesa"), &R::numeroMesa, &C::numeroMesa);
    d.column(QStringLiteral("status_mesa"), QStringLiteral("statusMesa"), &R::statusMesa, &C::statusMesa);
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId, &C::empresaId);
    d.column(QStringLiteral("terminal_id"), QStringLiteral("terminalId"), &R::terminalId, &C::terminalId);
    d.column(QStringLiteral("valor_final"), QStringLiteral("valorFinal"), &R::valorFinal, &C::valorFinal)
        .as(sql::ColumnFormat::Money);
    d.column(QStringLiteral("total_desconto"), QStringLiteral("totalDesconto"), &R::totalDesconto, &C::totalDesconto)
        .as(sql::ColumnFormat::Money);
    d.column(QStringLiteral("total_acrescimo"), QStringLiteral("totalAcrescimo"), &R::totalAcrescimo,
             &C::totalAcrescimo).as(sql::ColumnFormat::Money);
    d.column(QStringLiteral("tipo_desconto"), QStringLiteral("tipoDesconto"), &R::tipoDesconto, &C::tipoDesconto);
    d.column(QStringLiteral("valor_desconto"), QStringLiteral("valorDesconto"), &R::valorDesconto, &C::valorDesconto);
    d.column(QStringLiteral("tipo_acrescimo"), QStringLiteral("tipoAcrescimo"), &R::tipoAcrescimo, &C::tipoAcrescimo);
    d.column(QStringLiteral("valor_acrescimo"), QStringLiteral("valorAcrescimo"), &R::valorAcrescimo,
             &C::valorAcrescimo);
    d.column(QStringLiteral("data_criacao"), QStringLiteral("dataCriacao"), &R::dataCriacao, &C::dataCriacao)
        .as(sql::ColumnFormat::UtcTime);
    d.column(QStringLiteral("data_ultima_modificacao"), QStringLiteral("dataUltimaModificacao"),
             &R::dataUltimaModificacao, &C::dataUltimaModificacao).as(sql::ColumnFormat::UtcTime);
    d.column(QStringLiteral("data_ultimo_produto_lancado"), QStringLiteral("dataUltimoProdutoLancado"),
             &R::dataUltimoProdutoLancado, &C::dataUltimoProdutoLancado).as(sql::ColumnFormat::UtcTime);
    d.column(QStringLiteral("data_finalizacao"), QStringLiteral("dataFinalizacao"), &R::dataFinalizacao,
             &C::dataFinalizacao).as(sql::ColumnFormat::UtcTime);
    d.column(QStringLiteral("data_cancelamento"), QStringLiteral("dataCancelamento"), &R::dataCancelamento,
             &C::dataCancelamento).as(sql::ColumnFormat::UtcTime);
    d.column(QStringLiteral("motivo_cancelamento"), QStringLiteral("motivoCancelamento"), &R::motivoCancelamento,
             &C::motivoCancelamento);
    d.column(QStringLiteral("first_synced_at"), QStringLiteral("firstSyncedAt"), &R::firstSyncedAt, &C::firstSyncedAt)
        .as(sql::ColumnFormat::UtcTime);
    d.column(QStringLiteral("finalizacao_synced_at"), QStringLiteral("finalizacaoSyncedAt"), &R::finalizacaoSyncedAt,
             &C::finalizacaoSyncedAt).as(sql::ColumnFormat::UtcTime);
    // A JSON text that its own reader checks: cut, it would no longer read.
    d.column(QStringLiteral("feedback_emissao_fiscal"), QStringLiteral("feedbackEmissaoFiscal"),
             &R::feedbackEmissaoFiscal, &C::feedbackEmissaoFiscal)
        .readLimit = 0;
    d.column(QStringLiteral("documento_cpf_cnpj"), QStringLiteral("documentoCpfCnpj"), &R::documentoCpfCnpj,
             &C::documentoCpfCnpj);
    d.column(QStringLiteral("client_id"), QStringLiteral("clientId"), &R::clientId, &C::clientId).constraint =
        QStringLiteral("REFERENCES cliente (id)");
    d.column(QStringLiteral("ultimo_responsavel_id"), QStringLiteral("ultimoResponsavelId"), &R::ultimoResponsavelId,
             &C::ultimoResponsavelId)
        .constraint = QStringLiteral("REFERENCES usuario_pdv (id)");
    d.column(QStringLiteral("aberto_por_id"), QStringLiteral("abertoPorId"), &R::abertoPorId, &C::abertoPorId)
        .constraint = QStringLiteral("REFERENCES usuario_pdv (id)");
    d.column(QStringLiteral("cancelado_por_id"), QStringLiteral("canceladoPorId"), &R::canceladoPorId,
             &C::canceladoPorId)
        .constraint = QStringLiteral("REFERENCES usuario_pdv (id)");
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
              static const auto description = describeVendaTable();
              return description;
          }(),
          std::move(alias)) {}

VendaData VendaData::fromJson(const Json &json) { return VendaTable(nullptr).fromJson(json); }

Json VendaData::toJson() const {
    Json out;
    VendaTable(nullptr).toJson(*this, out);
    return out;
}

} // namespace pdv
