/*
 * Builds the descriptions of the four print-record tables and the companions that insert rows into
 * them. Each table constructor obtains its description from a static inside a lambda, so the first
 * object of that type runs the builder and later ones, aliases included, reuse the result. The
 * insert() functions only assemble values in memory; writing them is up to the caller. Unlike the
 * other tables of this schema folder shown with fromPeers(), these are described without that
 * mark.
 */
#include "database/local_db/schema/printing_jobs.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<OrderPrintingJobData, OrderPrintingJobCompanion>>
describeOrderPrintingJobTable() {
    sql::TableDescription<OrderPrintingJobData, OrderPrintingJobCompanion> d;
    using C = OrderPrintingJobCompanion;
    // Columns are collected first, in the order of the header's template; build() then turns the
    // collected description into the shared const one.
    describeOrderPrintingJobColumns(d);
    // Gives the description access to the companion's rowid, which has no counterpart in
    // OrderPrintingJobData.
    d.rowid(&C::rowid);
    return d.build(QStringLiteral("order_printing_job"), QStringLiteral("OrderPrintingJobData"),
                   QStringLiteral("OrderPrintingJobCompanion"), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<ProdutoPrintingData, ProdutoPrintingCompanion>>
describeProdutoPrintingTable() {
    sql::TableDescription<ProdutoPrintingData, ProdutoPrintingCompanion> d;
    using C = ProdutoPrintingCompanion;
    describeProdutoPrintingColumns(d);
    d.rowid(&C::rowid);
    // The key is the id of the line itself. Neither produtoLancadoId nor the job id is part of it,
    // so one launched product can appear in several rows as long as their ids differ.
    return d.build(QStringLiteral("produto_printing"), QStringLiteral("ProdutoPrintingData"),
                   QStringLiteral("ProdutoPrintingCompanion"), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<ComplementoPrintingData, ComplementoPrintingCompanion>>
describeComplementoPrintingTable() {
    sql::TableDescription<ComplementoPrintingData, ComplementoPrintingCompanion> d;
    using C = ComplementoPrintingCompanion;
    describeComplementoPrintingColumns(d);
    d.rowid(&C::rowid);
    return d.build(QStringLiteral("complemento_printing"), QStringLiteral("ComplementoPrintingData"),
                   QStringLiteral("ComplementoPrintingCompanion"), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<ObservacaoProdutoPrintingData, ObservacaoProdutoPrintingCompanion>>
describeObservacaoProdutoPrintingTable() {
    sql::TableDescription<ObservacaoProdutoPrintingData, ObservacaoProdutoPrintingCompanion> d;
    using C = ObservacaoProdutoPrintingCompanion;
    describeObservacaoProdutoPrintingColumns(d);
    d.rowid(&C::rowid);
    return d.build(QStringLiteral("observacao_produto_printing"), QStringLiteral("ObservacaoProdutoPrintingData"),
                   QStringLiteral("ObservacaoProdutoPrintingCompanion"), {QStringLiteral("id")});
}

} // namespace

// Parameters put the five required texts first and the optional values last, which differs from
// the column order: tipoVenda comes before senha here but after numeroMesa in the table. All five
// are QString, so the compiler cannot catch two swapped arguments.
OrderPrintingJobCompanion OrderPrintingJobCompanion::insert(QString id, QString vendaId, QString codigoVenda,
                                                            QString tipoVenda, QString nomeUsuarioResponsavel,
                                                            sql::Value<std::optional<QString>> senha,
                                                            sql::Value<std::optional<QString>> numeroMesa,
                                                            sql::Value<std::optional<QString>> identificacao,
                                                            sql::Value<std::optional<QDateTime>> dataImpressao) {
    OrderPrintingJobCompanion c;
    c.id = std::move(id);
    c.vendaId = std::move(vendaId);
    c.codigoVenda = std::move(codigoVenda);
    c.tipoVenda = std::move(tipoVenda);
    c.nomeUsuarioResponsavel = std::move(nomeUsuarioResponsavel);
    // An omitted argument arrives as an absent sql::Value and stays so, while a caller that wants
    // an explicit null passes a present value holding std::nullopt. The companion's rowid is not
    // set here at all.
    c.senha = std::move(senha);
    c.numeroMesa = std::move(numeroMesa);
    c.identificacao = std::move(identificacao);
    c.dataImpressao = std::move(dataImpressao);
    return c;
}

OrderPrintingJobTable::OrderPrintingJobTable(sql::Database *database, QString alias)
    : Table(
          database,
          [] {
              // The static belongs to the lambda, so it is initialised once for the whole program,
              // not once per table object. Calling the lambda inside the initialiser list makes
              // the description available before the base class is constructed.
              static const auto description = describeOrderPrintingJobTable();
              return description;
          }(),
          std::move(alias)) {}

// orderPrintingJobId is required although it is the last column of the table, because a product
// line has to name its job. Price, outcome, ficha flag and printer may be left out and supplied by
// a later update.
ProdutoPrintingCompanion ProdutoPrintingCompanion::insert(QString id, QString produtoLancadoId, QString produtoId,
                                                          QString nome, double quantidade, QString orderPrintingJobId,
                                                          sql::Value<std::optional<double>> valorUnitario,
                                                          sql::Value<std::optional<bool>> success,
                                                          sql::Value<std::optional<bool>> isFicha,
                                                          sql::Value<std::optional<QString>> impressoraNome,
                                                          sql::Value<std::optional<QString>> impressoraId) {
    ProdutoPrintingCompanion c;
    c.id = std::move(id);
    c.produtoLancadoId = std::move(produtoLancadoId);
    c.produtoId = std::move(produtoId);
    c.nome = std::move(nome);
    // For a double, std::move is a plain copy; the argument is stored without rounding or a range
    // check, so zero and negative quantities pass through.
    c.quantidade = std::move(quantidade);
    c.orderPrintingJobId = std::move(orderPrintingJobId);
    c.valorUnitario = std::move(valorUnitario);
    c.success = std::move(success);
    c.isFicha = std::move(isFicha);
    c.impressoraNome = std::move(impressoraNome);
    c.impressoraId = std::move(impressoraId);
    return c;
}

ProdutoPrintingTable::ProdutoPrintingTable(sql::Database *database, QString alias)
    : Table(
          database,
          [] {
              // Holds the produto_printing description only; each of the four constructors has its
              // own lambda and therefore its own static.
              static const auto description = describeProdutoPrintingTable();
              return description;
          }(),
          std::move(alias)) {}

// Takes a value for every column and has no optional arguments, so only rowid stays absent in the
// result.
ComplementoPrintingCompanion ComplementoPrintingCompanion::insert(QString id, QString complementoId, QString nome,
                                                                  double quantidade, QString tipoImpactoPreco,
                                                                  QString produtoPrintingId) {
    ComplementoPrintingCompanion c;
    c.id = std::move(id);
    c.complementoId = std::move(complementoId);
    c.nome = std::move(nome);
    c.quantidade = std::move(quantidade);
    c.tipoImpactoPreco = std::move(tipoImpactoPreco);
    // This is the id of the produto_printing row, not the produtoId of the product; both are
    // QString, so a mix-up would compile.
    c.produtoPrintingId = std::move(produtoPrintingId);
    return c;
}

ComplementoPrintingTable::ComplementoPrintingTable(sql::Database *database, QString alias)
    : Table(
          database,
          [] {
              // Shared by plain and aliased table objects: the alias goes to the base class
              // separately and is not part of the description.
              static const auto description = describeComplementoPrintingTable();
              return description;
          }(),
          std::move(alias)) {}

// The four texts are all required and of one type, so their order at the call site is the only
// thing that tells the note's id from its text or its parent line.
ObservacaoProdutoPrintingCompanion ObservacaoProdutoPrintingCompanion::insert(QString id, QString observacaoId,
                                                                              QString observacao,
                                                                              QString produtoPrintingId) {
    ObservacaoProdutoPrintingCompanion c;
    c.id = std::move(id);
    c.observacaoId = std::move(observacaoId);
    c.observacao = std::move(observacao);
    c.produtoPrintingId = std::move(produtoPrintingId);
    return c;
}

ObservacaoProdutoPrintingTable::ObservacaoProdutoPrintingTable(sql::Database *database, QString alias)
    : Table(
          database,
          [] {
              // Returning the static by value copies the shared_ptr, so the table gets a reference
              // to the description and not a second description.
              static const auto description = describeObservacaoProdutoPrintingTable();
              return description;
          }(),
          std::move(alias)) {}

} // namespace pdv
