/*
 * Declares the row, the write companion, the column list and the table class for product lines of
 * a sale. The column template ties the first two together: each call pairs an SQL name and a field
 * name with a member pointer into both structs. The table class hands the finished description to
 * its base, which works on rows and companions through it. A new column needs a member in both
 * structs, a line in the template and, to be settable on insert, a parameter in insert().
 */
#pragma once

#include "shared/sql/table.h"

namespace pdv {

/// One product line launched into a sale; a removed line stays, marked removido.
struct ProdutoLancadoData {
    QString id;
    double quantidade = 0.0;
    double valorUnitario = 0.0;
    // Optional, so a line with no original price recorded differs from one whose original price is
    // 0.0.
    std::optional<double> valorUnitarioOriginal;
    double valorFinal = 0.0;
    QString empresaId;
    QString terminalId;
    bool removido = false;
    bool incidiuTaxa = false;
    std::optional<QString> tipoDesconto;
    std::optional<double> valorDesconto;
    std::optional<QString> tipoAcrescimo;
    std::optional<double> valorAcrescimo;
    QString dataLancamento;
    // The removal details are independent of removido as far as these types go: nothing here
    // forces them to be filled when the flag is true or empty when it is false, so code that marks
    // a line removed has to set them together.
    std::optional<QString> dataRemocao;
    std::optional<QString> motivoRemocao;
    QString produtoId;
    // Stored on the line beside produtoId, so the name can be shown without reading the produto
    // row.
    QString nomeProduto;
    QString vendaId;
    QString lancadoPorId;
    std::optional<QString> removidoPorId;

    /// Reads the JSON form; throws RowMappingError, naming the field, on a missing or null required
    /// member or a member of the wrong JSON type. Members that are not columns are ignored.
    [[nodiscard]] static ProdutoLancadoData fromJson(const Json &json);
    /// Every column under its field name, in column order, null for nothing.
    [[nodiscard]] Json toJson() const;
    // Compares every member, the doubles exactly: a total computed as 0.1 + 0.2 does not equal a
    // stored 0.3.
    bool operator==(const ProdutoLancadoData &) const = default;
};

/// The values of an insert into or update of produto_lancado; absent values are left out.
struct ProdutoLancadoCompanion {
    sql::Value<QString> id;
    sql::Value<double> quantidade;
    sql::Value<double> valorUnitario;
    // The nested types give three states: an absent Value leaves the column out of the statement,
    // a present Value holding nullopt writes null, and a present Value holding a number writes
    // that number. Clearing a column in an update needs the second state, not the first.
    sql::Value<std::optional<double>> valorUnitarioOriginal;
    sql::Value<double> valorFinal;
    sql::Value<QString> empresaId;
    sql::Value<QString> terminalId;
    sql::Value<bool> removido;
    sql::Value<bool> incidiuTaxa;
    sql::Value<std::optional<QString>> tipoDesconto;
    sql::Value<std::optional<double>> valorDesconto;
    sql::Value<std::optional<QString>> tipoAcrescimo;
    sql::Value<std::optional<double>> valorAcrescimo;
    sql::Value<QString> dataLancamento;
    sql::Value<std::optional<QString>> dataRemocao;
    sql::Value<std::optional<QString>> motivoRemocao;
    sql::Value<QString> produtoId;
    sql::Value<QString> nomeProduto;
    sql::Value<QString> vendaId;
    sql::Value<QString> lancadoPorId;
    sql::Value<std::optional<QString>> removidoPorId;
    // Has no counterpart in the row struct and no line in the column template; it is registered
    // separately when the description is built.
    sql::Value<qint64> rowid;

    // Forces the caller to supply the columns that cannot be null, while the nullable ones default
    // to absent. For a partial update, fill a default-constructed companion instead, so that
    // untouched columns stay absent.
    [[nodiscard]] static ProdutoLancadoCompanion
    insert(QString id, double quantidade, double valorUnitario, double valorFinal, QString empresaId,
           QString terminalId, bool removido, bool incidiuTaxa, QString dataLancamento, QString produtoId,
           QString nomeProduto, QString vendaId, QString lancadoPorId,
           sql::Value<std::optional<double>> valorUnitarioOriginal = {},
           sql::Value<std::optional<QString>> tipoDesconto = {}, sql::Value<std::optional<double>> valorDesconto = {},
           sql::Value<std::optional<QString>> tipoAcrescimo = {}, sql::Value<std::optional<double>> valorAcrescimo = {},
           sql::Value<std::optional<QString>> dataRemocao = {}, sql::Value<std::optional<QString>> motivoRemocao = {},
           sql::Value<std::optional<QString>> removidoPorId = {});
    bool operator==(const ProdutoLancadoCompanion &) const = default;
};

/// The columns of produto_lancado, in column order: a column is its member above and its line here.
template <class Description>
void describeProdutoLancadoColumns(Description &d) {
    using R = ProdutoLancadoData;
    using C = ProdutoLancadoCompanion;
    // The first string is the SQL column name, the second the field name used as the JSON key;
    // they differ in later lines, such as valor_unitario and valorUnitario. Renaming one does not
    // rename the other.
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id).as(sql::ColumnFormat::NewId);
    d.column(QStringLiteral("quantidade"), QStringLiteral("quantidade"), &R::quantidade, &C::quantidade);
    d.column(QStringLiteral("valor_unitario"), QStringLiteral("valorUnitario"), &R::valorUnitario, &C::valorUnitario)
        .as(sql::ColumnFormat::Money);
    d.column(QStringLiteral("valor_unitario_original"), QStringLiteral("valorUnitarioOriginal"),
             &R::valorUnitarioOriginal, &C::valorUnitarioOriginal).as(sql::ColumnFormat::Money);
    d.column(QStringLiteral("valor_final"), QStringLiteral("valorFinal"), &R::valorFinal, &C::valorFinal)
        .as(sql::ColumnFormat::Money);
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId, &C::empresaId);
    d.column(QStringLiteral("terminal_id"), QStringLiteral("terminalId"), &R::terminalId, &C::terminalId);
    d.column(QStringLiteral("removido"), QStringLiteral("removido"), &R::removido, &C::removido).asBooleanOnUpload();
    d.column(QStringLiteral("incidiu_taxa"), QStringLiteral("incidiuTaxa"), &R::incidiuTaxa, &C::incidiuTaxa)
        .asBooleanOnUpload();
    d.column(QStringLiteral("tipo_desconto"), QStringLiteral("tipoDesconto"), &R::tipoDesconto, &C::tipoDesconto);
    // Unlike the unit and final values, neither this column nor valor_acrescimo is given the Money
    // format, so a change to how Money is handled does not reach them.
    d.column(QStringLiteral("valor_desconto"), QStringLiteral("valorDesconto"), &R::valorDesconto, &C::valorDesconto);
    d.column(QStringLiteral("tipo_acrescimo"), QStringLiteral("tipoAcrescimo"), &R::tipoAcrescimo, &C::tipoAcrescimo);
    d.column(QStringLiteral("valor_acrescimo"), QStringLiteral("valorAcrescimo"), &R::valorAcrescimo,
             &C::valorAcrescimo);
    // The member is text, not QDateTime; the UtcTime format is what marks the column as a time.
    d.column(QStringLiteral("data_lancamento"), QStringLiteral("dataLancamento"), &R::dataLancamento,
             &C::dataLancamento).as(sql::ColumnFormat::UtcTime);
    d.column(QStringLiteral("data_remocao"), QStringLiteral("dataRemocao"), &R::dataRemocao, &C::dataRemocao)
        .as(sql::ColumnFormat::UtcTime);
    d.column(QStringLiteral("motivo_remocao"), QStringLiteral("motivoRemocao"), &R::motivoRemocao, &C::motivoRemocao);
    d.column(QStringLiteral("produto_id"), QStringLiteral("produtoId"), &R::produtoId, &C::produtoId).constraint =
        QStringLiteral("REFERENCES produto (id)");
    d.column(QStringLiteral("nome_produto"), QStringLiteral("nomeProduto"), &R::nomeProduto, &C::nomeProduto);
    // Carries the same NewId format as the line's own id. The format call has to come before the
    // constraint, because assigning that field ends the chain.
    d.column(QStringLiteral("venda_id"), QStringLiteral("vendaId"), &R::vendaId, &C::vendaId)
        .as(sql::ColumnFormat::NewId).constraint =
        QStringLiteral("REFERENCES venda (id)");
    d.column(QStringLiteral("lancado_por_id"), QStringLiteral("lancadoPorId"), &R::lancadoPorId, &C::lancadoPorId)
        .constraint = QStringLiteral("REFERENCES usuario_pdv (id)");
    // The member is optional, and a null satisfies a foreign key, so a line that nobody removed
    // needs no matching usuario_pdv row.
    d.column(QStringLiteral("removido_por_id"), QStringLiteral("removidoPorId"), &R::removidoPorId, &C::removidoPorId)
        .constraint = QStringLiteral("REFERENCES usuario_pdv (id)");
}

/// The synced table of the product lines of sales.
class ProdutoLancadoTable : public sql::Table<ProdutoLancadoData, ProdutoLancadoCompanion> {
public:
    // A null database is accepted for uses that need only the column description, as the JSON
    // conversion of the row does.
    explicit ProdutoLancadoTable(sql::Database *database, QString alias = {});
    // Returns a new table on the same database and leaves this one unchanged; useful when one
    // query names the table twice.
    [[nodiscard]] ProdutoLancadoTable createAlias(QString alias) const {
        return ProdutoLancadoTable(database(), std::move(alias));
    }
};

} // namespace pdv
