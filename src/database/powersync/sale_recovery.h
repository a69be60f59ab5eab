#pragma once

#include "database/powersync/queue_salvage.h"
#include "shared/sql/sql_value.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace pdv {

class DamagedFileTables;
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
    /// Every sale read, with what is known of it besides its rows (what they tell of it, its number,
    /// total, time, table, senha and products, is read from them as it is kept).
    QHash<QString, SalvagedSale> sales;
    /// The sales known to have been read with every row they have: their own, their lines with each
    /// line's complements and notes, their fees and payments. A table read whole gives all of its sales'
    /// rows; one read in part gives a sale's when an index of it tells exactly which rows it has.
    QSet<QString> wholeSales;
    /// Whether every sale table was read to its end.
    bool tablesWhole = false;
};

/// The tables of a sale, parents first, and the columns of each that a recovery carries: the back office's
/// own stamps are left to it.
[[nodiscard]] const QStringList &recoveredSaleTables();
[[nodiscard]] QStringList recoveredSaleColumns(const QString &table);

/// Reads the sales of the damaged file, table by table, through SQLite while it reads a table whole, else
/// from the file's pages (see DamagedFileTables). terminalId empty takes every terminal's sales.
[[nodiscard]] FileSales readSalesFromFile(DamagedFileTables &file, const QString &terminalId, const QStringList &namedSales);
[[nodiscard]] FileSales readSalesFromFile(const QString &path, const QString &terminalId, const QStringList &namedSales);

/// What a damaged file still holds of the terminal's own work that the back office never sees: its jobs
/// (fiscal requests, prints), its kitchen tickets and their print failures. Table → each row read, as a
/// JSON object of its columns.
struct LocalRows {
    std::vector<std::pair<QString, QString>> rows;
    /// The tables not read whole: a row of them may be missing.
    QStringList unread;
};

/// Reads those tables of the damaged file, as readSalesFromFile reads the sale tables.
[[nodiscard]] LocalRows readLocalRowsFromFile(DamagedFileTables &file);
[[nodiscard]] LocalRows readLocalRowsFromFile(const QString &path);
/// Keeps them in the rebuilt file until its local tables exist (restoreLocalRows).
void keepLocalRows(sql::Connection &rebuilt, const LocalRows &local);
/// Writes the kept rows into the local tables, once those are created, and forgets them: a row whose
/// parent was lost, or already there, is left out. While the recovery is unsettled a job naming a sale the
/// file lacks stays kept; run again once it has settled. Returns whether it wrote a job.
bool restoreLocalRows(sql::Connection &c);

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

/// The highest number among the sales a rebuild still holds to settle or has queued for upload without
/// their rows: they reach the back office with their own numbers, so a new sale is numbered above them.
[[nodiscard]] qint64 highestNumberAwaitingRecovery(sql::Connection &c);

/// The senha a counter sale takes next, once, after a rebuild: the queue's change that moved the terminal's
/// next senha may have been lost, so the preferences the first sync brings can name one a recovered sale
/// already holds. When `next` lies within the recovered senhas of the range [min, max] (taken as the run the
/// range wraps through), the one after the last of them; otherwise `next`. The recovered senhas are
/// forgotten here, in the caller's transaction: later senhas follow the preferences.
[[nodiscard]] qint64 takeSenhaAfterRecovery(sql::Connection &c, qint64 next, qint64 min, qint64 max);

/// Whether sales of a rebuild wait for the back office's copy to be compared with.
[[nodiscard]] bool recoveryPending(sql::Connection &c);

/// Run once the back office's copy of the sales has come down with nothing local waiting for upload. Each
/// sale read whole from the damaged file that the back office lacks, or holds in an older state of a sale
/// finished here, is written again whole from its rows in one transaction of its own (so queued as one
/// upload under a new key); a sale the back office holds with a later change, or a shared table's, is left
/// as it is and named to be checked; a sale not read whole is named to be entered again. Resumable: each
/// sale is settled in the transaction that writes it. The account once every sale is settled.
[[nodiscard]] std::optional<RecoveryNotice> settleRecoveredSales(sql::Connection &c);

/// A finished sale of a settled rebuild whose fiscal note no request was left for: no job asks for it
/// (of the damaged file's, as restored, or made since) and the back office's copy shows no note of it.
/// `nfe`: it was closed for an NF-e, asked for otherwise than an NFC-e.
struct NoteToRequest {
    QString vendaId;
    bool nfe = false;
    bool operator==(const NoteToRequest &) const = default;
};
/// Those sales, once the recovery has settled and its jobs are back (restoreLocalRows), in the order they
/// were settled; nothing before or after.
[[nodiscard]] std::vector<NoteToRequest> recoveredNotesToRequest(sql::Connection &c);
/// Their requests are queued (in the caller's transaction): none is asked again.
void forgetRecoveredNotes(sql::Connection &c);

/// The account of the last rebuild, kept until confirmed; nothing while none is complete.
[[nodiscard]] std::optional<RecoveryNotice> readRecoveryNotice(sql::Connection &c);
/// The manager read it: it is dropped.
void confirmRecoveryNotice(sql::Connection &c);

} // namespace pdv
