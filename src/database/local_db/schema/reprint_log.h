/*
 * Declares the row, the write companion, the column list and the table class for logged reprints.
 * The column template links each SQL column to its member in both structs, and the table is
 * constructed from the description made out of it. Adding a column means changing both structs and
 * the template together, plus insert() if callers should pass it.
 */
#pragma once

#include "shared/sql/table.h"

namespace pdv {

/// One successful reprint of an order-print event.
struct ReprintLogData {
    QString id;
    QString orderPrintingJobId;
    std::optional<QString> vendaId;
    // The name is required while usuarioResponsavelId may be empty, so an entry still says who was
    // responsible when no user id is recorded. The printer's name and id below follow the same
    // pattern.
    QString nomeResponsavel;
    std::optional<QString> usuarioResponsavelId;
    QString impressoraNome;
    std::optional<QString> impressoraId;
    // A real QDateTime, so equality compares the moment in time rather than its text form.
    QDateTime dataReimpressao;

    bool operator==(const ReprintLogData &) const = default;
};

/// The values of an insert into or update of reprint_log; absent values are left out.
struct ReprintLogCompanion {
    sql::Value<QString> id;
    sql::Value<QString> orderPrintingJobId;
    sql::Value<std::optional<QString>> vendaId;
    sql::Value<QString> nomeResponsavel;
    sql::Value<std::optional<QString>> usuarioResponsavelId;
    sql::Value<QString> impressoraNome;
    sql::Value<std::optional<QString>> impressoraId;
    sql::Value<QDateTime> dataReimpressao;
    // Not a column of the template and not set by insert(); a caller wanting a particular rowid
    // assigns it on the returned companion.
    sql::Value<qint64> rowid;

    // The caller supplies the id and the reprint time; neither has a default in the column list.
    [[nodiscard]] static ReprintLogCompanion insert(QString id, QString orderPrintingJobId, QString nomeResponsavel,
                                                    QString impressoraNome, QDateTime dataReimpressao,
                                                    sql::Value<std::optional<QString>> vendaId = {},
                                                    sql::Value<std::optional<QString>> usuarioResponsavelId = {},
                                                    sql::Value<std::optional<QString>> impressoraId = {});
    bool operator==(const ReprintLogCompanion &) const = default;
};

/// The columns of reprint_log, in column order: a column is its member above and its line here.
template <class Description>
void describeReprintLogColumns(Description &d) {
    using R = ReprintLogData;
    using C = ReprintLogCompanion;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id);
    // The only reference constraint in this table: an entry must point to an order_printing_job
    // row.
    d.column(QStringLiteral("order_printing_job_id"), QStringLiteral("orderPrintingJobId"), &R::orderPrintingJobId,
             &C::orderPrintingJobId)
        .constraint = QStringLiteral("REFERENCES order_printing_job (id)");
    // Declared without a reference, unlike the job above, so the schema does not tie the value to
    // a venda row. The user and printer ids are likewise plain values.
    d.column(QStringLiteral("venda_id"), QStringLiteral("vendaId"), &R::vendaId, &C::vendaId);
    d.column(QStringLiteral("nome_responsavel"), QStringLiteral("nomeResponsavel"), &R::nomeResponsavel,
             &C::nomeResponsavel);
    d.column(QStringLiteral("usuario_responsavel_id"), QStringLiteral("usuarioResponsavelId"), &R::usuarioResponsavelId,
             &C::usuarioResponsavelId);
    d.column(QStringLiteral("impressora_nome"), QStringLiteral("impressoraNome"), &R::impressoraNome,
             &C::impressoraNome);
    d.column(QStringLiteral("impressora_id"), QStringLiteral("impressoraId"), &R::impressoraId, &C::impressoraId);
    d.column(QStringLiteral("data_reimpressao"), QStringLiteral("dataReimpressao"), &R::dataReimpressao,
             &C::dataReimpressao);
}

/// The local table of reprints.
class ReprintLogTable : public sql::Table<ReprintLogData, ReprintLogCompanion> {
public:
    explicit ReprintLogTable(sql::Database *database, QString alias = {});
    // Keeps the same database and changes only the alias; the original table object is untouched.
    [[nodiscard]] ReprintLogTable createAlias(QString alias) const {
        return ReprintLogTable(database(), std::move(alias));
    }
};

} // namespace pdv
