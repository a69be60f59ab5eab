/*
 * Defines a sale in three matching forms: a full row, a companion holding only the values to
 * write, and a column list that ties members of both to SQL and JSON names. The table class hands
 * this list to the generic table code, which does the storing and the JSON conversion. Adding a
 * column therefore means changing the row, the companion, its insert function and the list
 * together. An optional member in the row marks a column that may be null; the other members are
 * required.
 */
#pragma once

#include "shared/sql/table.h"

namespace pdv {

/// One sale of this terminal, table or counter sale, as stored in venda and carried as the sale part of a shared sale.
struct VendaData {
    // The primary key of venda.
    QString id;
    // Numbers and flags have initializers so that a default-constructed row holds definite values;
    // without them they would be indeterminate.
    qint64 numeroVenda = 0;
    QString codigoVenda;
    // Null and an empty text are different values here, as in the other optional texts.
    std::optional<QString> senha;
    QString tipoVenda;
    std::optional<QString> identificacao;
    std::optional<QString> operacaoCaixaTerminalId;
    bool vendaCompartilhada = false;
    std::optional<QString> numeroMesa;
    std::optional<QString> statusMesa;
    QString empresaId;
    QString terminalId;
    // Stored as a binary double, so sums may carry tiny errors: 0.1 + 0.2 is not exactly 0.3. The
    // column list gives this and the two totals below the money format.
    double valorFinal = 0.0;
    double totalDesconto = 0.0;
    double totalAcrescimo = 0.0;
    std::optional<QString> tipoDesconto;
    // Optional, so no value stays distinct from a discount of 0.0.
    std::optional<double> valorDesconto;
    std::optional<QString> tipoAcrescimo;
    std::optional<double> valorAcrescimo;
    QString dataCriacao;
    QString dataUltimaModificacao;
    QString dataUltimoProdutoLancado;
    // Null is accepted when read from JSON, unlike the three dates above, whose absence makes
    // fromJson throw.
    std::optional<QString> dataFinalizacao;
    std::optional<QString> dataCancelamento;
    std::optional<QString> motivoCancelamento;
    std::optional<QString> firstSyncedAt;
    std::optional<QString> finalizacaoSyncedAt;
    // Holds a JSON document as plain text; toJson treats it as a text column, not as a nested
    // object.
    std::optional<QString> feedbackEmissaoFiscal;
    std::optional<QString> documentoCpfCnpj;
    // Refers to cliente by its id; null when the sale has none.
    std::optional<QString> clientId;
    // Must name a usuario_pdv row, as must abertoPorId; only canceladoPorId may be null.
    QString ultimoResponsavelId;
    QString abertoPorId;
    std::optional<QString> canceladoPorId;

    /// Reads the JSON form; throws RowMappingError, naming the field, on a missing or null required
    /// member or a member of the wrong JSON type. Members that are not columns are ignored.
    [[nodiscard]] static VendaData fromJson(const Json &json);
    /// Every column under its field name, in column order, null for nothing.
    [[nodiscard]] Json toJson() const;
    // Compares every member, the doubles exactly, so two amounts that differ only by rounding make
    // the rows unequal.
    bool operator==(const VendaData &) const = default;
};

/// The values of an insert into or update of venda; absent values are left out.
struct VendaCompanion {
    sql::Value<QString> id;
    sql::Value<qint64> numeroVenda;
    sql::Value<QString> codigoVenda;
    // The two layers give three states: absent leaves the column out, a present null writes null,
    // and a present text writes that text. In an update, only the present null clears a stored
    // senha.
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
    // Discount type and value are separate columns: setting one leaves the other as stored, so an
    // update that changes both must give both.
    sql::Value<std::optional<double>> valorDesconto;
    sql::Value<std::optional<QString>> tipoAcrescimo;
    sql::Value<std::optional<double>> valorAcrescimo;
    sql::Value<QString> dataCriacao;
    sql::Value<QString> dataUltimaModificacao;
    sql::Value<QString> dataUltimoProdutoLancado;
    // To undo a stored date, give a present null; an absent value would leave the old date in
    // place.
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
    // Has no counterpart in VendaData and no line in the column list; the table description
    // registers it separately.
    sql::Value<qint64> rowid;

    // Takes the fifteen required columns first, then the optional ones, so the order is not that
    // of the table: senha is the fourth column but the sixteenth argument. Leaving out a required
    // column is a compile error, while an update can start from an empty companion. Neighbouring
    // arguments often share a type, as the three amounts and the three dates do, so a swap
    // compiles without complaint.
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

/// The columns of venda, in column order: a column is its member above and its line here.
template <class Description>
void describeVendaColumns(Description &d) {
    using R = VendaData;
    using C = VendaCompanion;
    // Each line gives the SQL name, the field name used in JSON, and the row and companion
    // members. The call returns the column just added, so a setting chained to it, here the
    // format, applies to that column alone.
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id).as(sql::ColumnFormat::NewId);
    d.column(QStringLiteral("numero_venda"), QStringLiteral("numeroVenda"), &R::numeroVenda, &C::numeroVenda);
    d.column(QStringLiteral("codigo_venda"), QStringLiteral("codigoVenda"), &R::codigoVenda, &C::codigoVenda);
    d.column(QStringLiteral("senha"), QStringLiteral("senha"), &R::senha, &C::senha);
    d.column(QStringLiteral("tipo_venda"), QStringLiteral("tipoVenda"), &R::tipoVenda, &C::tipoVenda);
    d.column(QStringLiteral("identificacao"), QStringLiteral("identificacao"), &R::identificacao, &C::identificacao);
    // Null is allowed, since the member is optional; the column type follows from the member type.
    d.column(QStringLiteral("operacao_caixa_terminal_id"), QStringLiteral("operacaoCaixaTerminalId"),
             &R::operacaoCaixaTerminalId, &C::operacaoCaixaTerminalId);
    d.column(QStringLiteral("venda_compartilhada"), QStringLiteral("vendaCompartilhada"), &R::vendaCompartilhada,
             &C::vendaCompartilhada);
    d.column(QStringLiteral("numero_mesa"), QStringLiteral("numeroMesa"), &R::numeroMesa, &C::numeroMesa);
    d.column(QStringLiteral("status_mesa"), QStringLiteral("statusMesa"), &R::statusMesa, &C::statusMesa);
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId, &C::empresaId);
    d.column(QStringLiteral("terminal_id"), QStringLiteral("terminalId"), &R::terminalId, &C::terminalId);
    // The money format goes on the final value and the two totals only; valor_desconto and
    // valor_acrescimo below are plain numbers.
    d.column(QStringLiteral("valor_final"), QStringLiteral("valorFinal"), &R::valorFinal, &C::valorFinal)
        .as(sql::ColumnFormat::Money);
    d.column(QStringLiteral("total_desconto"), QStringLiteral("totalDesconto"), &R::totalDesconto, &C::totalDesconto)
        .as(sql::ColumnFormat::Money);
    d.column(QStringLiteral("total_acrescimo"), QStringLiteral("totalAcrescimo"), &R::totalAcrescimo,
             &C::totalAcrescimo).as(sql::ColumnFormat::Money);
    d.column(QStringLiteral("tipo_desconto"), QStringLiteral("tipoDesconto"), &R::tipoDesconto, &C::tipoDesconto);
    // A plain number that may be null, unlike total_desconto, which is required and has the money
    // format.
    d.column(QStringLiteral("valor_desconto"), QStringLiteral("valorDesconto"), &R::valorDesconto, &C::valorDesconto);
    d.column(QStringLiteral("tipo_acrescimo"), QStringLiteral("tipoAcrescimo"), &R::tipoAcrescimo, &C::tipoAcrescimo);
    d.column(QStringLiteral("valor_acrescimo"), QStringLiteral("valorAcrescimo"), &R::valorAcrescimo,
             &C::valorAcrescimo);
    // The member is a QString, so the format concerns how the text is written, not the type
    // stored. All the date columns of this table carry it, the two synced_at ones included.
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
    // Added to the column's SQL definition. A null client_id refers to nothing and so meets the
    // reference; any other value needs a cliente row where foreign keys are enforced. The table
    // cliente is among those known by name and key for the creation order.
    d.column(QStringLiteral("client_id"), QStringLiteral("clientId"), &R::clientId, &C::clientId).constraint =
        QStringLiteral("REFERENCES cliente (id)");
    // Required and a reference at once, so where foreign keys are enforced the usuario_pdv row has
    // to exist before the sale is stored.
    d.column(QStringLiteral("ultimo_responsavel_id"), QStringLiteral("ultimoResponsavelId"), &R::ultimoResponsavelId,
             &C::ultimoResponsavelId)
        .constraint = QStringLiteral("REFERENCES usuario_pdv (id)");
    d.column(QStringLiteral("aberto_por_id"), QStringLiteral("abertoPorId"), &R::abertoPorId, &C::abertoPorId)
        .constraint = QStringLiteral("REFERENCES usuario_pdv (id)");
    // Nullable, so a sale that was not cancelled can leave it empty without breaking the
    // reference.
    d.column(QStringLiteral("cancelado_por_id"), QStringLiteral("canceladoPorId"), &R::canceladoPorId,
             &C::canceladoPorId)
        .constraint = QStringLiteral("REFERENCES usuario_pdv (id)");
}

/// The synced table of sales; its dates are ISO-8601 texts.
class VendaTable : public sql::Table<VendaData, VendaCompanion> {
public:
    // The alias defaults to none given; the database may be null when the table is used just for
    // JSON conversion.
    explicit VendaTable(sql::Database *database, QString alias = {});
    // Returns a new table object on the same database and leaves this one as it is. Two names for
    // venda let one query use the table twice, and both share the same description.
    [[nodiscard]] VendaTable createAlias(QString alias) const { return VendaTable(database(), std::move(alias)); }
};

} // namespace pdv
