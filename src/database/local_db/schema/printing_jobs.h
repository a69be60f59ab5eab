/*
 * Defines the local record of order printing as a tree: a job has product lines, and a product
 * line has complements and notes, each child holding its parent's id. For every table, a row
 * struct carries what is read, a companion carries what is written, a describe template ties the
 * members of both to SQL columns, and a table class binds the result to a database. A new column
 * therefore needs a member in the row and in the companion plus a line in the template, and a
 * place in insert() if callers are to supply it for new rows.
 */
#pragma once

#include "shared/sql/table.h"

namespace pdv {

/// One order-print event: the lines of one sale sent to production at one time.
struct OrderPrintingJobData {
    QString id;
    // Only the id of the sale is held, and the column is described without a REFERENCES clause, so
    // the schema does not require a matching sale row.
    QString vendaId;
    QString codigoVenda;
    // An empty optional and an empty string are different values here and compare unequal.
    std::optional<QString> senha;
    std::optional<QString> numeroMesa;
    QString tipoVenda;
    QString nomeUsuarioResponsavel;
    std::optional<QString> identificacao;
    std::optional<QDateTime> dataImpressao;

    // Compares member by member, the id included, so two jobs with the same content but different
    // ids are unequal. QDateTime compares moments: 10:00 UTC equals 07:00 at UTC-3.
    bool operator==(const OrderPrintingJobData &) const = default;
};

/// The values of an insert into or update of order_printing_job; absent values are left out.
struct OrderPrintingJobCompanion {
    sql::Value<QString> id;
    sql::Value<QString> vendaId;
    sql::Value<QString> codigoVenda;
    // Has three states: absent leaves the column out of the statement, present with std::nullopt
    // writes null, and present with a text writes that text. In an update, the first keeps the
    // stored value and the second clears it.
    sql::Value<std::optional<QString>> senha;
    sql::Value<std::optional<QString>> numeroMesa;
    sql::Value<QString> tipoVenda;
    sql::Value<QString> nomeUsuarioResponsavel;
    sql::Value<std::optional<QString>> identificacao;
    sql::Value<std::optional<QDateTime>> dataImpressao;
    // Exists only for writing; a row read back as OrderPrintingJobData does not contain it.
    sql::Value<qint64> rowid;

    // Required values are plain parameters, so a new row cannot be assembled without them; an
    // update can instead start from an empty companion and set just the members to change.
    [[nodiscard]] static OrderPrintingJobCompanion insert(QString id, QString vendaId, QString codigoVenda,
                                                          QString tipoVenda, QString nomeUsuarioResponsavel,
                                                          sql::Value<std::optional<QString>> senha = {},
                                                          sql::Value<std::optional<QString>> numeroMesa = {},
                                                          sql::Value<std::optional<QString>> identificacao = {},
                                                          sql::Value<std::optional<QDateTime>> dataImpressao = {});
    bool operator==(const OrderPrintingJobCompanion &) const = default;
};

/// The columns of order_printing_job, in column order: a column is its member above and its line here.
template <class Description>
void describeOrderPrintingJobColumns(Description &d) {
    using R = OrderPrintingJobData;
    using C = OrderPrintingJobCompanion;
    // Each call gives the SQL name, the member's name as text, and the row and companion members.
    // Nothing checks the texts against the pointers, and members of the same type can be exchanged
    // without a compile error, so all four must be changed together.
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id);
    d.column(QStringLiteral("venda_id"), QStringLiteral("vendaId"), &R::vendaId, &C::vendaId);
    d.column(QStringLiteral("codigo_venda"), QStringLiteral("codigoVenda"), &R::codigoVenda, &C::codigoVenda);
    // This column and the other std::optional members of the row are the ones that can be read
    // back as null; the remaining members have no way to express it.
    d.column(QStringLiteral("senha"), QStringLiteral("senha"), &R::senha, &C::senha);
    d.column(QStringLiteral("numero_mesa"), QStringLiteral("numeroMesa"), &R::numeroMesa, &C::numeroMesa);
    d.column(QStringLiteral("tipo_venda"), QStringLiteral("tipoVenda"), &R::tipoVenda, &C::tipoVenda);
    d.column(QStringLiteral("nome_usuario_responsavel"), QStringLiteral("nomeUsuarioResponsavel"),
             &R::nomeUsuarioResponsavel, &C::nomeUsuarioResponsavel);
    d.column(QStringLiteral("identificacao"), QStringLiteral("identificacao"), &R::identificacao, &C::identificacao);
    d.column(QStringLiteral("data_impressao"), QStringLiteral("dataImpressao"), &R::dataImpressao, &C::dataImpressao);
}

/// The local table of order-print events.
class OrderPrintingJobTable : public sql::Table<OrderPrintingJobData, OrderPrintingJobCompanion> {
public:
    // Being explicit, it keeps a bare database pointer from turning into a table object unnoticed.
    // The default alias is an empty QString.
    explicit OrderPrintingJobTable(sql::Database *database, QString alias = {});
    // Returns a separate table object on the same database and leaves this one unchanged, so one
    // query can refer to the table twice under different names.
    [[nodiscard]] OrderPrintingJobTable createAlias(QString alias) const {
        return OrderPrintingJobTable(database(), std::move(alias));
    }
};

/// One product line of an order-print event, per printer once printed.
struct ProdutoPrintingData {
    QString id;
    // Identifies the launched line, while produtoId identifies the product; two launches of one
    // product share the second but not the first.
    QString produtoLancadoId;
    QString produtoId;
    QString nome;
    // Initialised because a double has no default value of its own; a default-constructed row
    // would otherwise hold an indeterminate number.
    double quantidade = 0.0;
    // An empty optional means no price is recorded, which is distinct from a price of 0.0.
    std::optional<double> valorUnitario;
    // Null, false and true are three separate states. Testing the optional itself only tells
    // whether a value is there: a stored false still makes it true, so read the inner value as
    // well.
    std::optional<bool> success;
    std::optional<bool> isFicha;
    std::optional<QString> impressoraNome;
    std::optional<QString> impressoraId;
    // Ties the line to its job and is never null in a row, since the member is not optional.
    QString orderPrintingJobId;

    // Doubles are compared exactly: a quantidade computed as 0.1 + 0.2 is not equal to 0.3, so
    // rows with calculated amounts can differ although they print alike.
    bool operator==(const ProdutoPrintingData &) const = default;
};

/// The values of an insert into or update of produto_printing; absent values are left out.
struct ProdutoPrintingCompanion {
    sql::Value<QString> id;
    sql::Value<QString> produtoLancadoId;
    sql::Value<QString> produtoId;
    sql::Value<QString> nome;
    sql::Value<double> quantidade;
    sql::Value<std::optional<double>> valorUnitario;
    // Can be left absent when the line is inserted and set in a later update that touches no other
    // column.
    sql::Value<std::optional<bool>> success;
    sql::Value<std::optional<bool>> isFicha;
    sql::Value<std::optional<QString>> impressoraNome;
    sql::Value<std::optional<QString>> impressoraId;
    sql::Value<QString> orderPrintingJobId;
    sql::Value<qint64> rowid;

    // The optional tail is positional: to give impressoraId alone, a caller must pass {} for the
    // four values before it, or set the member on the returned companion.
    [[nodiscard]] static ProdutoPrintingCompanion insert(QString id, QString produtoLancadoId, QString produtoId,
                                                         QString nome, double quantidade, QString orderPrintingJobId,
                                                         sql::Value<std::optional<double>> valorUnitario = {},
                                                         sql::Value<std::optional<bool>> success = {},
                                                         sql::Value<std::optional<bool>> isFicha = {},
                                                         sql::Value<std::optional<QString>> impressoraNome = {},
                                                         sql::Value<std::optional<QString>> impressoraId = {});
    bool operator==(const ProdutoPrintingCompanion &) const = default;
};

/// The columns of produto_printing, in column order: a column is its member above and its line here.
template <class Description>
void describeProdutoPrintingColumns(Description &d) {
    using R = ProdutoPrintingData;
    using C = ProdutoPrintingCompanion;
    // The call order sets the column order, so the job id stays last here even though insert()
    // takes it before the optional values.
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id);
    d.column(QStringLiteral("produto_lancado_id"), QStringLiteral("produtoLancadoId"), &R::produtoLancadoId,
             &C::produtoLancadoId);
    d.column(QStringLiteral("produto_id"), QStringLiteral("produtoId"), &R::produtoId, &C::produtoId);
    d.column(QStringLiteral("nome"), QStringLiteral("nome"), &R::nome, &C::nome);
    d.column(QStringLiteral("quantidade"), QStringLiteral("quantidade"), &R::quantidade, &C::quantidade);
    d.column(QStringLiteral("valor_unitario"), QStringLiteral("valorUnitario"), &R::valorUnitario, &C::valorUnitario);
    d.column(QStringLiteral("success"), QStringLiteral("success"), &R::success, &C::success);
    d.column(QStringLiteral("is_ficha"), QStringLiteral("isFicha"), &R::isFicha, &C::isFicha);
    d.column(QStringLiteral("impressora_nome"), QStringLiteral("impressoraNome"), &R::impressoraNome,
             &C::impressoraNome);
    d.column(QStringLiteral("impressora_id"), QStringLiteral("impressoraId"), &R::impressoraId, &C::impressoraId);
    // Where foreign keys are enforced, the job must be inserted before its lines. The clause names
    // no ON DELETE action, so it does not ask for the lines to be removed along with the job.
    d.column(QStringLiteral("order_printing_job_id"), QStringLiteral("orderPrintingJobId"), &R::orderPrintingJobId,
             &C::orderPrintingJobId)
        .constraint = QStringLiteral("REFERENCES order_printing_job (id)");
}

/// The local table of the product lines of order-print events.
class ProdutoPrintingTable : public sql::Table<ProdutoPrintingData, ProdutoPrintingCompanion> {
public:
    explicit ProdutoPrintingTable(sql::Database *database, QString alias = {});
    // Passes on the database pointer of this table, so the alias depends on the same database
    // object staying alive.
    [[nodiscard]] ProdutoPrintingTable createAlias(QString alias) const {
        return ProdutoPrintingTable(database(), std::move(alias));
    }
};

/// One complement of a printed product line.
struct ComplementoPrintingData {
    QString id;
    // Names the complement itself; id names this printed occurrence of it, so the same complement
    // can appear under many lines.
    QString complementoId;
    QString nome;
    double quantidade = 0.0;
    QString tipoImpactoPreco;
    // Points to the printed line and not to the job; the job is reached through that line's
    // orderPrintingJobId.
    QString produtoPrintingId;

    bool operator==(const ComplementoPrintingData &) const = default;
};

/// The values of an insert into or update of complemento_printing; absent values are left out.
struct ComplementoPrintingCompanion {
    sql::Value<QString> id;
    sql::Value<QString> complementoId;
    sql::Value<QString> nome;
    sql::Value<double> quantidade;
    sql::Value<QString> tipoImpactoPreco;
    sql::Value<QString> produtoPrintingId;
    sql::Value<qint64> rowid;

    // Has no default arguments: each column of the table is required for a new row.
    [[nodiscard]] static ComplementoPrintingCompanion insert(QString id, QString complementoId, QString nome,
                                                             double quantidade, QString tipoImpactoPreco,
                                                             QString produtoPrintingId);
    bool operator==(const ComplementoPrintingCompanion &) const = default;
};

/// The columns of complemento_printing, in column order: a column is its member above and its line here.
template <class Description>
void describeComplementoPrintingColumns(Description &d) {
    using R = ComplementoPrintingData;
    using C = ComplementoPrintingCompanion;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id);
    d.column(QStringLiteral("complemento_id"), QStringLiteral("complementoId"), &R::complementoId, &C::complementoId);
    d.column(QStringLiteral("nome"), QStringLiteral("nome"), &R::nome, &C::nome);
    d.column(QStringLiteral("quantidade"), QStringLiteral("quantidade"), &R::quantidade, &C::quantidade);
    d.column(QStringLiteral("tipo_impacto_preco"), QStringLiteral("tipoImpactoPreco"), &R::tipoImpactoPreco,
             &C::tipoImpactoPreco);
    // Gives complements the same parent as notes, so a product line has to exist before either
    // where foreign keys are enforced.
    d.column(QStringLiteral("produto_printing_id"), QStringLiteral("produtoPrintingId"), &R::produtoPrintingId,
             &C::produtoPrintingId)
        .constraint = QStringLiteral("REFERENCES produto_printing (id)");
}

/// The local table of the complements of printed product lines.
class ComplementoPrintingTable : public sql::Table<ComplementoPrintingData, ComplementoPrintingCompanion> {
public:
    explicit ComplementoPrintingTable(sql::Database *database, QString alias = {});
    // The alias is taken by value and moved on, so a caller's temporary string is not copied
    // again.
    [[nodiscard]] ComplementoPrintingTable createAlias(QString alias) const {
        return ComplementoPrintingTable(database(), std::move(alias));
    }
};

/// One free-text note of a printed product line.
struct ObservacaoProdutoPrintingData {
    QString id;
    QString observacaoId;
    // The text is stored beside observacaoId, so reading a printed note needs no lookup by that
    // id.
    QString observacao;
    QString produtoPrintingId;

    bool operator==(const ObservacaoProdutoPrintingData &) const = default;
};

/// The values of an insert into or update of observacao_produto_printing; absent values are left out.
struct ObservacaoProdutoPrintingCompanion {
    sql::Value<QString> id;
    sql::Value<QString> observacaoId;
    sql::Value<QString> observacao;
    sql::Value<QString> produtoPrintingId;
    sql::Value<qint64> rowid;

    // The returned companion has rowid absent; a caller that needs a particular one sets it
    // afterwards.
    [[nodiscard]] static ObservacaoProdutoPrintingCompanion insert(QString id, QString observacaoId, QString observacao,
                                                                   QString produtoPrintingId);
    bool operator==(const ObservacaoProdutoPrintingCompanion &) const = default;
};

/// The columns of observacao_produto_printing, in column order: a column is its member above and its line here.
template <class Description>
void describeObservacaoProdutoPrintingColumns(Description &d) {
    using R = ObservacaoProdutoPrintingData;
    using C = ObservacaoProdutoPrintingCompanion;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id);
    d.column(QStringLiteral("observacao_id"), QStringLiteral("observacaoId"), &R::observacaoId, &C::observacaoId);
    d.column(QStringLiteral("observacao"), QStringLiteral("observacao"), &R::observacao, &C::observacao);
    // A line may have several notes, because neither this column nor its constraint makes the
    // parent id unique.
    d.column(QStringLiteral("produto_printing_id"), QStringLiteral("produtoPrintingId"), &R::produtoPrintingId,
             &C::produtoPrintingId)
        .constraint = QStringLiteral("REFERENCES produto_printing (id)");
}

/// The local table of the notes of printed product lines.
class ObservacaoProdutoPrintingTable
    : public sql::Table<ObservacaoProdutoPrintingData, ObservacaoProdutoPrintingCompanion> {
public:
    explicit ObservacaoProdutoPrintingTable(sql::Database *database, QString alias = {});
    // Marked nodiscard because the call has no effect on this object: dropping the result would
    // lose the alias.
    [[nodiscard]] ObservacaoProdutoPrintingTable createAlias(QString alias) const {
        return ObservacaoProdutoPrintingTable(database(), std::move(alias));
    }
};

} // namespace pdv
