#pragma once

#include "shared/sql/table.h"

namespace pdv {

/// One successful reprint of an order-print event.
struct ReprintLogData {
    QString id;
    QString orderPrintingJobId;
    std::optional<QString> vendaId;
    QString nomeResponsavel;
    std::optional<QString> usuarioResponsavelId;
    QString impressoraNome;
    std::optional<QString> impressoraId;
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
    sql::Value<qint64> rowid;

    [[nodiscard]] static ReprintLogCompanion insert(QString id, QString orderPrintingJobId, QString nomeResponsavel,
                                                    QString impressoraNome, QDateTime dataReimpressao,
                                                    sql::Value<std::optional<QString>> vendaId = {},
                                                    sql::Value<std::optional<QString>> usuarioResponsavelId = {},
                                                    sql::Value<std::optional<QString>> impressoraId = {});
    bool operator==(const ReprintLogCompanion &) const = default;
};

/// The local table of reprints.
class ReprintLogTable : public sql::Table<ReprintLogData, ReprintLogCompanion> {
public:
    explicit ReprintLogTable(sql::Database *database, QString alias = {});
    [[nodiscard]] ReprintLogTable createAlias(QString alias) const {
        return ReprintLogTable(database(), std::move(alias));
    }
};

} // namespace pdv
