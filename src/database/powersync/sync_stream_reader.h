#pragma once

#include "shared/sql/sql_value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// What the sync service streams, read without any I/O: the body split into lines, each line into the
// message it carries. A malformed message throws ProtocolError naming the field ("Campo inválido no
// download: op_id"); nothing here touches the database.

namespace pdv {

/// Far above any real line (a data line carries one bucket's batch); a stream that never ends its line
/// would otherwise grow the buffer until memory runs out.
inline constexpr qsizetype kMaxSyncLineBytes = 16 * 1024 * 1024;

/// Splits the body of the stream into trimmed, non-empty lines as it arrives. A line longer than the
/// limit ends the stream: the lines before it are still read, then it is `overlong`.
class SyncLineSplitter {
public:
    explicit SyncLineSplitter(qsizetype maxLineBytes = kMaxSyncLineBytes) : m_maxLineBytes(maxLineBytes) {}

    /// Takes the next bytes. True when a line is waiting or the stream just ended as overlong.
    bool feed(const QByteArray &bytes);
    /// The body ended: what is left becomes the last line. False when the stream had already ended overlong.
    bool finish();

    std::deque<QByteArray> lines;
    bool finished = false;
    bool overlong = false;

private:
    QByteArray m_partial;
    qsizetype m_maxLineBytes;
};

/// The state the service announces: the op it reached, its write checkpoint and each bucket's checksum.
struct SyncCheckpoint {
    qint64 lastOpId = 0;
    std::optional<qint64> writeCheckpoint;
    std::map<QString, quint32> buckets;
    /// The ops each bucket holds, where the service says; a count that can't be read is left out, since it
    /// only feeds the progress shown.
    std::map<QString, qint64> counts;

    /// The ops of the buckets whose count is known.
    [[nodiscard]] qint64 announcedRows() const;
};

/// Changes to the last checkpoint: buckets updated (their new checksum and count) and removed.
struct SyncCheckpointDiff {
    qint64 lastOpId = 0;
    std::optional<qint64> writeCheckpoint;
    std::map<QString, quint32> updatedBuckets;
    std::map<QString, qint64> updatedCounts;
    QStringList removedBuckets;

    /// The checkpoint this diff makes of `base`.
    [[nodiscard]] SyncCheckpoint applyTo(SyncCheckpoint base) const;
};

/// One op of a bucket. Only PUT, REMOVE, MOVE and CLEAR mean anything; other kinds are read and skipped.
struct SyncOp {
    qint64 id = 0;
    std::string kind;
    quint32 checksum = 0;
    /// PUT and REMOVE only.
    QString objectType;
    QString objectId;
    /// A PUT's row as the JSON text to store; null for a REMOVE and a PUT without data.
    sql::SqlValue data;
    /// The same row's columns, as syncRowColumns reads its text; none where data is null.
    sql::ColumnMap columns;
    /// A PUT whose data is no JSON object: the row is refused, its checksum still counts.
    bool refusedRow = false;
};

/// A batch of ops of one bucket.
struct SyncData {
    QString bucket;
    std::vector<SyncOp> ops;
};

struct SyncCheckpointComplete {};

/// Seconds until the stream's token expires.
struct SyncTokenExpiry {
    qint64 seconds = 0;
};

/// A line of a kind this client doesn't use: ignored.
struct SyncOtherLine {};

using SyncLine =
    std::variant<SyncCheckpoint, SyncCheckpointDiff, SyncData, SyncCheckpointComplete, SyncTokenExpiry, SyncOtherLine>;

/// One line of the stream. Throws ProtocolError for a line too deeply nested, no JSON object, or a field
/// of the wrong kind; nothing is partly read.
[[nodiscard]] SyncLine readSyncLine(std::string_view line);

/// The write checkpoint the service answers after an upload ({"data": {"write_checkpoint": "7"}}).
[[nodiscard]] qint64 readWriteCheckpoint(std::string_view body);

/// A stored row's columns: a JSON object or its text, each member as the SQL value it stands for (an
/// array or object member as its JSON text). Nothing when the data is anything else; no columns for "".
[[nodiscard]] std::optional<sql::ColumnMap> syncRowColumns(const QString &data);

} // namespace pdv
