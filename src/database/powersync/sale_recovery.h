#pragma once

#include "database/powersync/queue_salvage.h"
#include "shared/sql/sql_value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace pdv {

namespace sql {
class Connection;
}

/// One row of a sale read from a damaged file's own tables: its values in the order of
/// recoveredSaleColumns(table).
struct FileSaleRow {
    QString table;
    QString id;
    QString saleId;
    sql::SqlParams values;
};

/// What a damaged file's sale tables still give up of the sales the back office may lack: those of this
/// terminal whose finish the back office never confirmed, and those its queue names.
struct FileSales {
    std::vector<FileSaleRow> rows;
    /// Every sale read, with its number and total where its row was read.
    QHash<QString, SalvagedSale> sales;
    /// Whether every sale table was read to its end: otherwise any sale may miss rows.
    bool tablesWhole = false;
};

/// The tables of a sale, parents first, and the columns of each that a recovery carries: the back office's
/// own stamps are left to it.
[[nodiscard]] const QStringList &recoveredSaleTables();
[[nodiscard]] QStringList recoveredSaleColumns(const QString &table);

/// Reads the sales of the damaged file at path through SQLite, table by table, keeping what a table gives
/// up to the page it fails at. terminalId empty takes every terminal's sales.
[[nodiscard]] FileSales readSalesFromFile(const QString &path, const QString &terminalId, const QStringList &namedSales);

/// The manager's account of a rebuild: what to check or enter again first, then what was recovered.
struct RecoveryNotice {
    QStringList summary;
    QStringList toCheck;
    QStringList recovered;

    /// All of it as one text, for a log or a test.
    [[nodiscard]] QString text() const;
    bool operator==(const RecoveryNotice &) const = default;
};

/// Keeps in the rebuilt file (before it replaces the damaged one) what the first sync must settle: the sales
/// read from the damaged file, those the queue gave back whole or couldn't, and the name it is kept under.
/// When nothing is left to settle the account is written at once.
void keepSalesForRecovery(sql::Connection &rebuilt, const FileSales &fileSales, const SalvagePlan &plan,
                          const QString &asideName);

/// Whether sales of a rebuild wait for the back office's copy to be compared with.
[[nodiscard]] bool recoveryPending(sql::Connection &c);

/// Run once the back office's copy of the sales has come down with nothing local waiting for upload. Each
/// sale read whole from the damaged file that the back office lacks, or holds in an older state of a sale
/// finished here, is written again whole from its rows in one transaction of its own (so queued as one
/// upload under a new key); a sale the back office holds with a later change, or a shared table's, is left
/// as it is and named to be checked; a sale not read whole is named to be entered again. Resumable: each
/// sale is settled in the transaction that writes it. The account once every sale is settled.
[[nodiscard]] std::optional<RecoveryNotice> settleRecoveredSales(sql::Connection &c);

/// The account of the last rebuild, kept until confirmed; nothing while none is complete.
[[nodiscard]] std::optional<RecoveryNotice> readRecoveryNotice(sql::Connection &c);
/// The manager read it: it is dropped.
void confirmRecoveryNotice(sql::Connection &c);

} // namespace pdv
