#pragma once

#include "shared/sql/table.h"

namespace pdv {

/// One order-print event that one printer did not print, until it is printed or dismissed.
struct FalhaImpressaoData {
    QString id;
    QString orderPrintingJobId;
    QString impressoraId;
    QString impressoraNome;
    QDateTime dataFalha;
    /// "impressa" or "dispensada"; none while the kitchen still lacks the ticket.
    std::optional<QString> resolucao;
    std::optional<QDateTime> dataResolucao;
    std::optional<QString> resolvidoPorId;
    std::optional<QString> resolvidoPorNome;

    bool operator==(const FalhaImpressaoData &) const = default;
};

/// The values of an insert into or update of falha_impressao; absent values are left out.
struct FalhaImpressaoCompanion {
    sql::Value<QString> id;
    sql::Value<QString> orderPrintingJobId;
    sql::Value<QString> impressoraId;
    sql::Value<QString> impressoraNome;
    sql::Value<QDateTime> dataFalha;
    sql::Value<std::optional<QString>> resolucao;
    sql::Value<std::optional<QDateTime>> dataResolucao;
    sql::Value<std::optional<QString>> resolvidoPorId;
    sql::Value<std::optional<QString>> resolvidoPorNome;
    sql::Value<qint64> rowid;

    bool operator==(const FalhaImpressaoCompanion &) const = default;
};

/// The columns of falha_impressao, in column order: a column is its member above and its line here.
template <class Description>
void describeFalhaImpressaoColumns(Description &d) {
    using R = FalhaImpressaoData;
    using C = FalhaImpressaoCompanion;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id);
    d.column(QStringLiteral("order_printing_job_id"), QStringLiteral("orderPrintingJobId"), &R::orderPrintingJobId,
             &C::orderPrintingJobId)
        .constraint = QStringLiteral("REFERENCES order_printing_job (id)");
    d.column(QStringLiteral("impressora_id"), QStringLiteral("impressoraId"), &R::impressoraId, &C::impressoraId);
    d.column(QStringLiteral("impressora_nome"), QStringLiteral("impressoraNome"), &R::impressoraNome,
             &C::impressoraNome);
    d.column(QStringLiteral("data_falha"), QStringLiteral("dataFalha"), &R::dataFalha, &C::dataFalha);
    d.column(QStringLiteral("resolucao"), QStringLiteral("resolucao"), &R::resolucao, &C::resolucao);
    d.column(QStringLiteral("data_resolucao"), QStringLiteral("dataResolucao"), &R::dataResolucao, &C::dataResolucao);
    d.column(QStringLiteral("resolvido_por_id"), QStringLiteral("resolvidoPorId"), &R::resolvidoPorId,
             &C::resolvidoPorId);
    d.column(QStringLiteral("resolvido_por_nome"), QStringLiteral("resolvidoPorNome"), &R::resolvidoPorNome,
             &C::resolvidoPorNome);
}

/// The local table of order prints that failed on a printer: what the operator is told about and may
/// send again.
class FalhaImpressaoTable : public sql::Table<FalhaImpressaoData, FalhaImpressaoCompanion> {
public:
    explicit FalhaImpressaoTable(sql::Database *database, QString alias = {});
    [[nodiscard]] FalhaImpressaoTable createAlias(QString alias) const {
        return FalhaImpressaoTable(database(), std::move(alias));
    }
};

} // namespace pdv
