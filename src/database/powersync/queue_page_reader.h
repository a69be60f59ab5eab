#pragma once

#include "database/powersync/queued_change.h"

#include <QByteArrayView>

#include <vector>

namespace pdv {

/// The upload queue's rows read straight from the pages of a database file whose schema SQLite can no
/// longer read: every live table leaf page is searched for records of the queue's shape (an integer key
/// stored as null, a transaction number, "put"/"patch"/"delete", a table name, the row id, the data, the
/// change's id and the transaction's count), their overflow chains followed. Pages on the free list are
/// passed over when the header still names it, so rows already uploaded and dropped are not read back.
/// The committed frames of the WAL beside it, when given, stand in for the pages they rewrote.
///
/// Both inputs are hostile: every offset, length and page number is checked, chains are bounded by the
/// file's page count, and a page or cell that doesn't parse is skipped. Rows come ordered by their place
/// in the queue, one per place (the first read wins when a page appears twice).
[[nodiscard]] std::vector<QueuedChange> readQueueFromPages(QByteArrayView file, QByteArrayView wal = {});

} // namespace pdv
