#pragma once

#include "shared/sql/table.h"

namespace pdv {

/// One order-print event: the lines of one sale sent to production at one time.
struct OrderPrintingJobData {
    QString id;
    QString vendaId;
    QString codigoVenda;
    std::optional<QString> senha;
    std::optional<QString> numeroMesa;
    QString tipoVenda;
    QString nomeUsuarioResponsavel;
    std::optional<QString> identificacao;
    std::optional<QDateTime> dataImpressao;

    bool operator==(const OrderPrintingJobData &) const = default;
};

/// The values of an insert into or update of order_printing_job; absent values are left out.
struct OrderPrintingJobCompanion {
    sql::Value<QString> id;
    sql::Value<QString> vendaId;
    sql::Value<QString> codigoVenda;
    sql::Value<std::optional<QString>> senha;
    sql::Value<std::optional<QString>> numeroMesa;
    sql::Value<QString> tipoVenda;
    sql::Value<QString> nomeUsuarioResponsavel;
    sql::Value<std::optional<QString>> identificacao;
    sql::Value<std::optional<QDateTime>> dataImpressao;
    sql::Value<qint64> rowid;

    [[nodiscard]] static OrderPrintingJobCompanion insert(QString id, QString vendaId, QString codigoVenda,
                                                          QString tipoVenda, QString nomeUsuarioResponsavel,
                                                          sql::Value<std::optional<QString>> senha = {},
                                                          sql::Value<std::optional<QString>> numeroMesa = {},
                                                          sql::Value<std::optional<QString>> identificacao = {},
                                                          sql::Value<std::optional<QDateTime>> dataImpressao = {});
    bool operator==(const OrderPrintingJobCompanion &) const = default;
};

/// The local table of order-print events.
class OrderPrintingJobTable : public sql::Table<OrderPrintingJobData, OrderPrintingJobCompanion> {
public:
    explicit OrderPrintingJobTable(sql::Database *database, QString alias = {});
    [[nodiscard]] OrderPrintingJobTable createAlias(QString alias) const {
        return OrderPrintingJobTable(database(), std::move(alias));
    }
};

/// One product line of an order-print event, per printer once printed.
struct ProdutoPrintingData {
    QString id;
    QString produtoLancadoId;
    QString produtoId;
    QString nome;
    double quantidade = 0.0;
    std::optional<double> valorUnitario;
    std::optional<bool> success;
    std::optional<bool> isFicha;
    std::optional<QString> impressoraNome;
    std::optional<QString> impressoraId;
    QString orderPrintingJobId;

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
    sql::Value<std::optional<bool>> success;
    sql::Value<std::optional<bool>> isFicha;
    sql::Value<std::optional<QString>> impressoraNome;
    sql::Value<std::optional<QString>> impressoraId;
    sql::Value<QString> orderPrintingJobId;
    sql::Value<qint64> rowid;

    [[nodiscard]] static ProdutoPrintingCompanion insert(QString id, QString produtoLancadoId, QString produtoId,
                                                         QString nome, double quantidade, QString orderPrintingJobId,
                                                         sql::Value<std::optional<double>> valorUnitario = {},
                                                         sql::Value<std::optional<bool>> success = {},
                                                         sql::Value<std::optional<bool>> isFicha = {},
                                                         sql::Value<std::optional<QString>> impressoraNome = {},
                                                         sql::Value<std::optional<QString>> impressoraId = {});
    bool operator==(const ProdutoPrintingCompanion &) const = default;
};

/// The local table of the product lines of order-print events.
class ProdutoPrintingTable : public sql::Table<ProdutoPrintingData, ProdutoPrintingCompanion> {
public:
    explicit ProdutoPrintingTable(sql::Database *database, QString alias = {});
    [[nodiscard]] ProdutoPrintingTable createAlias(QString alias) const {
        return ProdutoPrintingTable(database(), std::move(alias));
    }
};

/// One complement of a printed product line.
struct ComplementoPrintingData {
    QString id;
    QString complementoId;
    QString nome;
    double quantidade = 0.0;
    QString tipoImpactoPreco;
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

    [[nodiscard]] static ComplementoPrintingCompanion insert(QString id, QString complementoId, QString nome,
                                                             double quantidade, QString tipoImpactoPreco,
                                                             QString produtoPrintingId);
    bool operator==(const ComplementoPrintingCompanion &) const = default;
};

/// The local table of the complements of printed product lines.
class ComplementoPrintingTable : public sql::Table<ComplementoPrintingData, ComplementoPrintingCompanion> {
public:
    explicit ComplementoPrintingTable(sql::Database *database, QString alias = {});
    [[nodiscard]] ComplementoPrintingTable createAlias(QString alias) const {
        return ComplementoPrintingTable(database(), std::move(alias));
    }
};

/// One free-text note of a printed product line.
struct ObservacaoProdutoPrintingData {
    QString id;
    QString observacaoId;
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

    [[nodiscard]] static ObservacaoProdutoPrintingCompanion insert(QString id, QString observacaoId, QString observacao,
                                                                   QString produtoPrintingId);
    bool operator==(const ObservacaoProdutoPrintingCompanion &) const = default;
};

/// The local table of the notes of printed product lines.
class ObservacaoProdutoPrintingTable
    : public sql::Table<ObservacaoProdutoPrintingData, ObservacaoProdutoPrintingCompanion> {
public:
    explicit ObservacaoProdutoPrintingTable(sql::Database *database, QString alias = {});
    [[nodiscard]] ObservacaoProdutoPrintingTable createAlias(QString alias) const {
        return ObservacaoProdutoPrintingTable(database(), std::move(alias));
    }
};

} // namespace pdv
