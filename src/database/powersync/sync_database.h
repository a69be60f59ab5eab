#pragma once

#include "database/powersync/queued_change.h"
#include "database/powersync/sync_schema.h"
#include "shared/async/value_notifier.h"
#include "shared/sql/sql_value.h"

#include <QDateTime>
#include <QString>
#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pdv {

class Clock;

namespace sql {
class Connection;
}

/// What the sync client is doing, for the screens and the session to show and wait on.
struct SyncStatus {
    bool connected = false;
    bool connecting = false;
    bool uploading = false;
    bool downloading = false;
    /// When the last download was applied; nothing before the first.
    std::optional<QDateTime> lastSyncedAt;
    bool hasSynced = false;
    /// The text of the last failure of each direction; empty once it works again.
    QString uploadError;
    QString downloadError;
    /// The download now running: the rows received so far, those already held counted in, of the rows
    /// its checkpoint announces. announcedRows stays 0 when the checkpoint names no counts.
    qint64 downloadedRows = 0;
    qint64 announcedRows = 0;

    bool operator==(const SyncStatus &) const = default;
};

/// The kind of a queued local change, named on the wire "put", "patch" and "delete".
enum class CrudOp { Put, Patch, Delete };
[[nodiscard]] QString crudOpName(CrudOp op);

/// One queued local change to a synced table.
struct CrudEntry {
    /// Its place in the queue.
    qint64 clientId = 0;
    qint64 transactionId = 0;
    CrudOp op = CrudOp::Put;
    QString table;
    QString id;
    /// Put: every column; patch: the columns the update changed; delete: none. In schema order, "id" left out.
    sql::ColumnMap data;
    /// Given when the change was queued and kept with it: the same change sent twice carries the same id.
    QString opId;

    bool operator==(const CrudEntry &) const = default;
};

/// The changes one local SQLite transaction made to the synced tables, oldest first. They stay queued
/// until complete() is awaited, so a failed upload offers them again.
class CrudTransaction {
public:
    CrudTransaction(qint64 transactionId, std::vector<CrudEntry> crud, std::weak_ptr<sql::Connection> connection);

    [[nodiscard]] qint64 transactionId() const { return m_transactionId; }
    [[nodiscard]] const std::vector<CrudEntry> &crud() const { return m_crud; }
    /// The id of its first change, kept with the queue: the same on every sending of this transaction, across
    /// restarts and a salvaged queue too, and never another transaction's. Empty when it has no change.
    [[nodiscard]] QString idempotencyKey() const { return m_crud.empty() ? QString() : m_crud.front().opId; }
    /// Drops these changes from the queue; StateError once the database is closed.
    [[nodiscard]] QCoro::Task<> complete() const;

private:
    qint64 m_transactionId;
    std::vector<CrudEntry> m_crud;
    std::weak_ptr<sql::Connection> m_connection;
};

/// One row change of a download: a put replaces the whole row, a remove deletes it.
struct DownloadedChange {
    enum class Kind { Put, Remove };
    Kind kind = Kind::Put;
    QString table;
    QString id;
    /// Column values of a put; a column not given is stored as null.
    sql::ColumnMap data;
};

/// The local half of the sync client: owns the connection to the database file, lays out the synced
/// tables of its schema, records every program write to them in an upload queue (SQLite triggers, one
/// queue transaction per SQLite transaction) and applies downloaded rows without queueing them.
/// The typed database runs over the same connection, so its watches also see downloaded rows.
class SyncDatabase {
public:
    /// Opens nothing. Table and column names of the schema are checked at open, since they become SQL text.
    SyncDatabase(QString path, std::vector<SyncTable> schema, const Clock &clock);
    ~SyncDatabase();
    SyncDatabase(const SyncDatabase &) = delete;
    SyncDatabase &operator=(const SyncDatabase &) = delete;

    /// Opens the file and lays out the synced tables and the upload queue, the first time. A failure
    /// reaches the caller and leaves the database closed; a later call tries again.
    [[nodiscard]] QCoro::Task<> waitForReady();
    [[nodiscard]] bool isInitialized() const;
    [[nodiscard]] const QString &path() const { return m_path; }
    [[nodiscard]] const std::vector<SyncTable> &schema() const { return m_schema; }

    /// The open connection, shared with the typed database; StateError before it is ready or after close.
    [[nodiscard]] std::shared_ptr<sql::Connection> connection() const;

    /// The oldest queued transaction, or nothing when the queue is empty.
    [[nodiscard]] QCoro::Task<std::optional<CrudTransaction>> nextCrudTransaction();
    /// Whether any local change waits for upload.
    [[nodiscard]] QCoro::Task<bool> hasPendingUploads();

    /// The queued local changes that the file at path still gives up, oldest first: through SQLite when its
    /// schema and the queue's pages read, else straight from the file's pages (readQueueFromPages), so
    /// that damaged schema pages don't hide a queue that is itself intact. Opens the file without changing
    /// it; nothing when no queue can be found. For a file found damaged.
    [[nodiscard]] static SalvagedQueue salvageQueue(const QString &path);
    /// Puts changes salvaged from another file at the end of the queue, each of their transactions under
    /// a transaction of its own, so that they are uploaded as they were made. Each change keeps its id,
    /// so a transaction keeps the key it may already have reached the back office with.
    [[nodiscard]] QCoro::Task<> requeue(std::vector<QueuedChange> changes);
    /// Keeps salvaged changes that must not be uploaded (their transaction was not read whole) in a table
    /// of their own, which nothing uploads and nothing deletes.
    [[nodiscard]] QCoro::Task<> keepAside(std::vector<QueuedChange> changes);

    /// Writes downloaded rows in one transaction, without queueing them for upload. Only tables and
    /// columns of the schema are written; others are skipped and logged. Watches are notified as for
    /// any commit.
    [[nodiscard]] QCoro::Task<> applyDownload(std::vector<DownloadedChange> changes);
    /// The writing part of applyDownload, inside the caller's transaction when one is open: a download
    /// applied in batches as it streams in. A failure there leaves rows written before it to the caller's
    /// rollback. The status is left as it is.
    void writeDownload(std::vector<DownloadedChange> changes);
    /// A connection of its own to the file, for a download written on another thread: nothing it writes is
    /// queued for upload or announced; whoever writes through it announces the tables through connection().
    /// Used by one thread at a time. StateError before the database is ready.
    [[nodiscard]] std::shared_ptr<sql::Connection> openDownloadConnection() const;
    /// writeDownload through a connection from openDownloadConnection, inside its caller's transaction. Safe
    /// on another thread while the database stays open: it only reads the schema laid out at open.
    void writeDownloadOn(sql::Connection &c, std::vector<DownloadedChange> changes) const;
    /// The end of applyDownload: a download is now wholly applied (hasSynced, lastSyncedAt, no download error).
    void markDownloadApplied();

    [[nodiscard]] const ValueNotifier<SyncStatus> &status() const;
    /// Lets the network half change the status; listeners hear of it only when it really changed.
    void updateStatus(const std::function<void(SyncStatus &)> &change);

    /// Closes the connection; the typed database over it can't run statements afterwards.
    void close() noexcept;

private:
    struct State;
    void openNow();

    QString m_path;
    std::vector<SyncTable> m_schema;
    const Clock &m_clock;
    std::shared_ptr<State> m_state;
};

} // namespace pdv
