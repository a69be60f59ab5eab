#include "database/powersync/queue_page_reader.h"

#include "database/powersync/file_pages.h"

#include <algorithm>
#include <map>

namespace pdv {

namespace {

bool isOp(const QString &text) {
    return text == QLatin1String("put") || text == QLatin1String("patch") || text == QLatin1String("delete");
}

bool isTableName(const QString &text) {
    if (text.isEmpty() || text.size() > 64 || !(text.at(0) >= u'a' && text.at(0) <= u'z')) return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
    });
}

bool textOrNull(const PageValue &value) { return value.kind == PageValue::Kind::Text || value.kind == PageValue::Kind::Null; }

// The queue's row (id INTEGER PRIMARY KEY, tx_id, op, table_name, row_id, data[, op_id[, tx_changes]]), or
// nothing when the record has another shape.
std::optional<QueuedChange> queuedChangeOf(qint64 rowid, const PageRecord &values) {
    if (values.size() < 6 || values.size() > 8) return std::nullopt;
    if (values[0].kind != PageValue::Kind::Null || values[1].kind != PageValue::Kind::Integer) return std::nullopt;
    if (values[2].kind != PageValue::Kind::Text || !isOp(values[2].text())) return std::nullopt;
    if (values[3].kind != PageValue::Kind::Text || !isTableName(values[3].text())) return std::nullopt;
    if (!textOrNull(values[4]) || !textOrNull(values[5])) return std::nullopt;
    if (values.size() > 6 && !textOrNull(values[6])) return std::nullopt;
    if (values.size() > 7 && values[7].kind != PageValue::Kind::Integer && values[7].kind != PageValue::Kind::Null) {
        return std::nullopt;
    }
    QueuedChange change;
    change.clientId = rowid;
    change.transactionId = values[1].integer;
    change.op = values[2].text();
    change.table = values[3].text();
    change.rowId = values[4].text();
    if (values[5].kind == PageValue::Kind::Text) change.data = values[5].text();
    if (values.size() > 6 && values[6].kind == PageValue::Kind::Text) change.opId = values[6].text();
    if (values.size() > 7 && values[7].kind == PageValue::Kind::Integer) change.transactionChanges = values[7].integer;
    return change;
}

std::vector<QueuedChange> readWith(const FilePages &pages) {
    std::map<qint64, QueuedChange> byPlace;
    pages.forEachLeafRow([&](const PageRow &row) {
        auto change = queuedChangeOf(row.rowid, *row.record);
        if (!change) return;
        const auto [it, inserted] = byPlace.try_emplace(change->clientId, *change);
        // A transaction's count only grows while it is open: a second copy of its first change keeps the
        // larger.
        if (!inserted && change->transactionChanges.value_or(0) > it->second.transactionChanges.value_or(0)) {
            it->second = std::move(*change);
        }
    });
    std::vector<QueuedChange> changes;
    changes.reserve(byPlace.size());
    for (auto &[place, change] : byPlace) changes.push_back(std::move(change));
    return changes;
}

} // namespace

std::vector<QueuedChange> readQueueFromPages(QByteArrayView file, QByteArrayView wal) {
    if (const FilePages pages(file, wal); pages.readable()) return readWith(pages);
    // A header that no longer tells the page size (and no WAL that does): each size in turn, keeping the
    // one that finds the most rows. The free list can't be trusted without the header.
    std::vector<QueuedChange> best;
    for (const quint32 size : FilePages::possiblePageSizes()) {
        const FilePages pages(file, wal, size);
        auto found = readWith(pages);
        if (found.size() > best.size()) best = std::move(found);
    }
    return best;
}

} // namespace pdv
