#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace pdv {

/// One queued change as the queue stores it, its column values kept as their JSON text: what is carried
/// from a damaged file into a fresh one, byte for byte.
struct QueuedChange {
    /// Its place in the queue it was read from.
    qint64 clientId = 0;
    qint64 transactionId = 0;
    QString op;
    QString table;
    QString rowId;
    std::optional<QString> data;
    /// None from a queue laid out before changes had ids.
    std::optional<QString> opId;
    /// On the first change of its transaction: how many changes the transaction holds. None on the others,
    /// and on every change of a queue laid out before transactions were counted.
    std::optional<qint64> transactionChanges;

    bool operator==(const QueuedChange &) const = default;
};

/// What a damaged file's queue still gives up: its changes, oldest first, and whether SQLite read the
/// whole queue table (otherwise rows may be missing).
struct SalvagedQueue {
    std::vector<QueuedChange> changes;
    bool readWhole = false;
};

} // namespace pdv
