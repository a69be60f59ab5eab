#pragma once

#include "shared/sql/table.h"

namespace pdv {

/// One sale of this terminal, table or counter sale, as stored in venda and carried as the sale part of a shared sale.
struct VendaData {
    QString id;
    qint64 numeroVenda = 0;
    QString codigoVenda;
    std::optional<QString> senha;
    QString tipoVenda;
    std::optional<QString> identificacao;
    std::optional<QString> operacaoCaixaTerminalId;
    bool vendaCompartilhada = false;
    std::optional<QString> numeroMesa;
    std::optional<QString> statusMesa;
    QString empresaId;
    QString terminalId;
    double valorFinal = 0.0;
    double totalDesconto = 0.0;
    double totalAcrescimo = 0.0;
    std::optional<QString> tipoDesconto;
    std::optional<double> valorDesconto;
    std::optional<QString> tipoAcrescimo;
    std::optional<double> valorAcrescimo;
    QString dataCriacao;
    QString dataUltimaModificacao;
    QString dataUltimoProdutoLancado;
    std::optional<QString> dataFinalizacao;
    std::optional<QString> dataCancelamento;
    std::optional<QString> motivoCancelamento;
    std::optional<QString> firstSyncedAt;
    std::optional<QString> finalizacaoSyncedAt;
    std::optional<QString> feedbackEmissaoFiscal;
    std::optional<QString> documentoCpfCnpj;
    std::optional<QString> clientId;
    QString ultimoResponsavelId;
    QString abertoPorId;
    std::optional<QString> canceladoPorId;

    /// Reads the JSON form; throws RowMappingError, naming the field, on a missing or null required
    /// member or a member of the wrong JSON type. Members that are not columns are ignored.
    [[nodiscard]] static VendaData fromJson(const Json &json);
    /// Every column under its field name, in column order, null for nothing.
    [[nodiscard]] Json toJson() const;
    bool operator==(const VendaData &) const = default;
};

/// The values of an insert into or update of venda; absent values are left out.
struct VendaCompanion {
    sql::Value<QString> id;
    sql::Value<qint64> numeroVenda;
    sql::Value<QString> codigoVenda;
    sql::Value<std::optional<QString>> senha;
    sql::Value<QString> tipoVenda;
    sql::Value<std::optional<QString>> identificacao;
    sql::Value<std::optional<QString>> operacaoCaixaTerminalId;
    sql::Value<bool> vendaCompartilhada;
    sql::Value<std::optional<QString>> numeroMesa;
    sql::Value<std::optional<QString>> statusMesa;
    sql::Value<QString> empresaId;
    sql::Value<QString> terminalId;
    sql::Value<double> valorFinal;
    sql::Value<double> totalDesconto;
    sql::Value<double> totalAcrescimo;
    sql::Value<std::optional<QString>> tipoDesconto;
    sql::Value<std::optional<double>> valorDesconto;
    sql::Value<std::optional<QString>> tipoAcrescimo;
    sql::Value<std::optional<double>> valorAcrescimo;
    sql::Value<QString> dataCriacao;
    sql::Value<QString> dataUltimaModificacao;
    sql::Value<QString> dataUltimoProdutoLancado;
    sql::Value<std::optional<QString>> dataFinalizacao;
    sql::Value<std::optional<QString>> dataCancelamento;
    sql::Value<std::optional<QString>> motivoCancelamento;
    sql::Value<std::optional<QString>> firstSyncedAt;
    sql::Value<std::optional<QString>> finalizacaoSyncedAt;
    sql::Value<std::optional<QString>> feedbackEmissaoFiscal;
    sql::Value<std::optional<QString>> documentoCpfCnpj;
    sql::Value<std::optional<QString>> clientId;
    sql::Value<QString> ultimoResponsavelId;
    sql::Value<QString> abertoPorId;
    sql::Value<std::optional<QString>> canceladoPorId;
    sql::Value<qint64> rowid;

    [[nodiscard]] static VendaCompanion
    insert(QString id, qint64 numeroVenda, QString codigoVenda, QString tipoVenda, bool vendaCompartilhada,
           QString empresaId, QString terminalId, double valorFinal, double totalDesconto, double totalAcrescimo,
           QString dataCriacao, QString dataUltimaModificacao, QString dataUltimoProdutoLancado,
           QString ultimoResponsavelId, QString abertoPorId, sql::Value<std::optional<QString>> senha = {},
           sql::Value<std::optional<QString>> identificacao = {},
           sql::Value<std::optional<QString>> operacaoCaixaTerminalId = {},
           sql::Value<std::optional<QString>> numeroMesa = {}, sql::Value<std::optional<QString>> statusMesa = {},
           sql::Value<std::optional<QString>> tipoDesconto = {}, sql::Value<std::optional<double>> valorDesconto = {},
           sql::Value<std::optional<QString>> tipoAcrescimo = {}, sql::Value<std::optional<double>> valorAcrescimo = {},
           sql::Value<std::optional<QString>> dataFinalizacao = {},
           sql::Value<std::optional<QString>> dataCancelamento = {},
           sql::Value<std::optional<QString>> motivoCancelamento = {},
           sql::Value<std::optional<QString>> firstSyncedAt = {},
           sql::Value<std::optional<QString>> finalizacaoSyncedAt = {},
           sql::Value<std::optional<QString>> feedbackEmissaoFiscal = {},
           sql::Value<std::optional<QString>> documentoCpfCnpj = {}, sql::Value<std::optional<QString>> clientId = {},
           sql::Value<std::optional<QString>> canceladoPorId = {}, sql::Value<qint64> rowid = {});
    bool operator==(const VendaCompanion &) const = default;
};

/// The synced table of sales; its dates are ISO-8601 texts.
class VendaTable : public sql::Table<VendaData, VendaCompanion> {
public:
    explicit VendaTable(sql::Database *database, QString alias = {});
    [[nodiscard]] VendaTable createAlias(QString alias) const { return VendaTable(database(), std::move(alias)); }
};

} // namespace pdv
