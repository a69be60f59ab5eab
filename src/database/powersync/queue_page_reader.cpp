#include "database/powersync/queue_page_reader.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

namespace pdv {

namespace {

// The file format's fixed numbers (SQLite's "Database File Format" page).
constexpr qsizetype kHeaderSize = 100;
constexpr unsigned char kTableLeaf = 0x0D;
constexpr qsizetype kLeafHeaderSize = 8;
constexpr qsizetype kWalHeaderSize = 32;
constexpr qsizetype kWalFrameHeaderSize = 24;
constexpr quint32 kWalMagic = 0x377f0682;
// A queue row is a few kilobytes at most: a longer payload is not one of ours.
constexpr qint64 kMaxPayload = 1 << 20;
constexpr int kMaxColumns = 32;

using Byte = unsigned char;

quint32 be32(const Byte *p) { return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]); }
quint32 le32(const Byte *p) { return (quint32(p[3]) << 24) | (quint32(p[2]) << 16) | (quint32(p[1]) << 8) | quint32(p[0]); }
quint16 be16(const Byte *p) { return quint16((p[0] << 8) | p[1]); }

bool validPageSize(quint32 size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

struct Varint {
    quint64 value = 0;
    qsizetype length = 0;
};

// SQLite's varint: up to eight bytes of seven bits, then one of eight. Nothing when it runs past the end.
std::optional<Varint> readVarint(const Byte *p, qsizetype available) {
    quint64 value = 0;
    for (qsizetype i = 0; i < 9 && i < available; ++i) {
        if (i == 8) return Varint{(value << 8) | p[i], 9};
        value = (value << 7) | (p[i] & 0x7f);
        if ((p[i] & 0x80) == 0) return Varint{value, i + 1};
    }
    return std::nullopt;
}

// The file's pages, with the WAL's committed frames over the pages they rewrote.
class Pages {
public:
    Pages(QByteArrayView file, qsizetype pageSize, qsizetype usable, QHash<quint32, const Byte *> overlay,
          quint32 walPages)
        : m_file(file), m_pageSize(pageSize), m_usable(usable), m_overlay(std::move(overlay)) {
        m_count = quint32(std::min<qsizetype>(file.size() / pageSize, 0x7fffffff));
        m_count = std::max(m_count, walPages);
    }

    [[nodiscard]] quint32 count() const { return m_count; }
    [[nodiscard]] qsizetype usable() const { return m_usable; }
    /// Page number (from 1), or nullptr when the file doesn't hold it.
    [[nodiscard]] const Byte *page(quint32 number) const {
        if (number == 0 || number > m_count) return nullptr;
        if (const auto it = m_overlay.constFind(number); it != m_overlay.cend()) return *it;
        const qsizetype offset = qsizetype(number - 1) * m_pageSize;
        if (offset + m_pageSize > m_file.size()) return nullptr;
        return reinterpret_cast<const Byte *>(m_file.data()) + offset;
    }

private:
    QByteArrayView m_file;
    qsizetype m_pageSize;
    qsizetype m_usable;
    QHash<quint32, const Byte *> m_overlay;
    quint32 m_count = 0;
};

struct Wal {
    quint32 pageSize = 0;
    quint32 databasePages = 0;
    QHash<quint32, const Byte *> frames;
};

void walChecksum(bool bigEndian, const Byte *p, qsizetype size, quint32 &s1, quint32 &s2) {
    for (qsizetype i = 0; i + 8 <= size; i += 8) {
        const quint32 x0 = bigEndian ? be32(p + i) : le32(p + i);
        const quint32 x1 = bigEndian ? be32(p + i + 4) : le32(p + i + 4);
        s1 += x0 + s2;
        s2 += x1 + s1;
    }
}

// The frames of the WAL up to its last commit whose salts and running checksum hold: what SQLite itself
// would read. A frame past a broken one is not trusted.
Wal readWal(QByteArrayView wal) {
    Wal read;
    if (wal.size() < kWalHeaderSize) return read;
    const auto *h = reinterpret_cast<const Byte *>(wal.data());
    const quint32 magic = be32(h);
    if ((magic & 0xfffffffe) != kWalMagic) return read;
    const bool bigEndian = (magic & 1) != 0;
    const quint32 pageSize = be32(h + 8);
    if (!validPageSize(pageSize)) return read;
    quint32 s1 = 0;
    quint32 s2 = 0;
    walChecksum(bigEndian, h, 24, s1, s2);
    if (s1 != be32(h + 24) || s2 != be32(h + 28)) return read;
    const quint32 salt1 = be32(h + 16);
    const quint32 salt2 = be32(h + 20);
    QHash<quint32, const Byte *> pending;
    const qsizetype frameSize = kWalFrameHeaderSize + qsizetype(pageSize);
    for (qsizetype at = kWalHeaderSize; at + frameSize <= wal.size(); at += frameSize) {
        const Byte *f = h + at;
        if (be32(f + 8) != salt1 || be32(f + 12) != salt2) break;
        walChecksum(bigEndian, f, 8, s1, s2);
        walChecksum(bigEndian, f + kWalFrameHeaderSize, qsizetype(pageSize), s1, s2);
        if (s1 != be32(f + 16) || s2 != be32(f + 20)) break;
        const quint32 number = be32(f);
        if (number == 0) break;
        pending.insert(number, f + kWalFrameHeaderSize);
        if (const quint32 commitSize = be32(f + 4); commitSize > 0) {
            for (auto it = pending.cbegin(); it != pending.cend(); ++it) read.frames.insert(it.key(), it.value());
            pending.clear();
            read.databasePages = commitSize;
        }
    }
    read.pageSize = read.frames.isEmpty() ? 0 : pageSize;
    return read;
}

// The pages on the free list (its trunks and their leaves), as far as the list can be followed.
QSet<quint32> freePages(const Pages &pages) {
    QSet<quint32> free;
    const Byte *first = pages.page(1);
    if (!first) return free;
    quint32 trunk = be32(first + 32);
    const qsizetype perTrunk = pages.usable() / 4 - 2;
    while (trunk != 0 && !free.contains(trunk) && quint32(free.size()) < pages.count()) {
        const Byte *p = pages.page(trunk);
        if (!p) break;
        free.insert(trunk);
        const quint32 leaves = be32(p + 4);
        if (qsizetype(leaves) > perTrunk) break;
        for (quint32 i = 0; i < leaves; ++i) free.insert(be32(p + 8 + 4 * qsizetype(i)));
        trunk = be32(p);
    }
    return free;
}

// A cell's whole payload: its local part and the rest from its overflow chain. Nothing when the chain
// leaves the file, loops or falls short.
std::optional<QByteArray> payloadOf(const Pages &pages, const Byte *page, qsizetype cell) {
    const qsizetype usable = pages.usable();
    const auto size = readVarint(page + cell, usable - cell);
    if (!size || size->value > quint64(kMaxPayload)) return std::nullopt;
    qsizetype at = cell + size->length;
    const auto rowid = readVarint(page + at, usable - at);
    if (!rowid) return std::nullopt;
    at += rowid->length;
    const auto total = qsizetype(size->value);
    // How much of the payload stays on the leaf itself.
    const qsizetype maxLocal = usable - 35;
    const qsizetype minLocal = (usable - 12) * 32 / 255 - 23;
    qsizetype local = total;
    if (total > maxLocal) {
        local = minLocal + (total - minLocal) % (usable - 4);
        if (local > maxLocal) local = minLocal;
    }
    if (at + local > usable) return std::nullopt;
    QByteArray payload(reinterpret_cast<const char *>(page + at), local);
    if (local == total) return payload;
    if (at + local + 4 > usable) return std::nullopt;
    quint32 next = be32(page + at + local);
    quint32 followed = 0;
    while (payload.size() < total) {
        const Byte *overflow = pages.page(next);
        if (!overflow || ++followed > pages.count()) return std::nullopt;
        const qsizetype take = std::min<qsizetype>(usable - 4, total - payload.size());
        payload.append(reinterpret_cast<const char *>(overflow + 4), take);
        next = be32(overflow);
    }
    return payload;
}

// One value of a record, as much as the queue needs: null, an integer or a text.
struct Value {
    enum class Kind { Null, Integer, Text, Other } kind = Kind::Null;
    qint64 integer = 0;
    QString text;
};

qint64 signedOf(const Byte *p, int bytes) {
    quint64 value = (p[0] & 0x80) != 0 ? ~quint64(0) : 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
    return qint64(value);
}

// The values of a record (header of serial types, then the values), or nothing when it doesn't parse.
std::optional<std::vector<Value>> recordOf(const QByteArray &payload) {
    const auto *p = reinterpret_cast<const Byte *>(payload.constData());
    const qsizetype size = payload.size();
    const auto headerSize = readVarint(p, size);
    if (!headerSize || headerSize->value > quint64(size) || qsizetype(headerSize->value) < headerSize->length) {
        return std::nullopt;
    }
    std::vector<quint64> types;
    for (qsizetype at = headerSize->length; at < qsizetype(headerSize->value);) {
        const auto type = readVarint(p + at, qsizetype(headerSize->value) - at);
        if (!type || int(types.size()) >= kMaxColumns) return std::nullopt;
        types.push_back(type->value);
        at += type->length;
    }
    std::vector<Value> values;
    qsizetype at = qsizetype(headerSize->value);
    static constexpr std::array<int, 7> kIntegerBytes{0, 1, 2, 3, 4, 6, 8};
    for (const quint64 type : types) {
        Value value;
        qsizetype length = 0;
        if (type == 0) {
            value.kind = Value::Kind::Null;
        } else if (type <= 6) {
            length = kIntegerBytes[size_t(type)];
            if (at + length > size) return std::nullopt;
            value.kind = Value::Kind::Integer;
            value.integer = signedOf(p + at, int(length));
        } else if (type == 8 || type == 9) {
            value.kind = Value::Kind::Integer;
            value.integer = qint64(type - 8);
        } else if (type == 7) {
            length = 8;
            value.kind = Value::Kind::Other;
        } else if (type >= 12) {
            if (type > quint64(2 * kMaxPayload + 13)) return std::nullopt;
            length = qsizetype((type - 12) / 2);
            if (at + length > size) return std::nullopt;
            if ((type & 1) != 0) {
                value.kind = Value::Kind::Text;
                value.text = QString::fromUtf8(reinterpret_cast<const char *>(p + at), length);
            } else {
                value.kind = Value::Kind::Other;
            }
        } else {
            return std::nullopt; // 10 and 11 are reserved
        }
        if (at + length > size) return std::nullopt;
        at += length;
        values.push_back(std::move(value));
    }
    return values;
}

bool isOp(const QString &text) {
    return text == QLatin1String("put") || text == QLatin1String("patch") || text == QLatin1String("delete");
}

bool isTableName(const QString &text) {
    if (text.isEmpty() || text.size() > 64 || !(text.at(0) >= u'a' && text.at(0) <= u'z')) return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
    });
}

bool textOrNull(const Value &value) { return value.kind == Value::Kind::Text || value.kind == Value::Kind::Null; }

// The queue's row (id INTEGER PRIMARY KEY, tx_id, op, table_name, row_id, data[, op_id[, tx_changes]]), or
// nothing when the record has another shape.
std::optional<QueuedChange> queuedChangeOf(qint64 rowid, const std::vector<Value> &values) {
    if (values.size() < 6 || values.size() > 8) return std::nullopt;
    if (values[0].kind != Value::Kind::Null || values[1].kind != Value::Kind::Integer) return std::nullopt;
    if (values[2].kind != Value::Kind::Text || !isOp(values[2].text)) return std::nullopt;
    if (values[3].kind != Value::Kind::Text || !isTableName(values[3].text)) return std::nullopt;
    if (!textOrNull(values[4]) || !textOrNull(values[5])) return std::nullopt;
    if (values.size() > 6 && !textOrNull(values[6])) return std::nullopt;
    if (values.size() > 7 && values[7].kind != Value::Kind::Integer && values[7].kind != Value::Kind::Null) {
        return std::nullopt;
    }
    QueuedChange change;
    change.clientId = rowid;
    change.transactionId = values[1].integer;
    change.op = values[2].text;
    change.table = values[3].text;
    change.rowId = values[4].text;
    if (values[5].kind == Value::Kind::Text) change.data = values[5].text;
    if (values.size() > 6 && values[6].kind == Value::Kind::Text) change.opId = values[6].text;
    if (values.size() > 7 && values[7].kind == Value::Kind::Integer) change.transactionChanges = values[7].integer;
    return change;
}

std::vector<QueuedChange> readWith(const Pages &pages, bool skipFree) {
    const QSet<quint32> free = skipFree ? freePages(pages) : QSet<quint32>();
    std::map<qint64, QueuedChange> byPlace;
    const qsizetype usable = pages.usable();
    for (quint32 number = 1; number <= pages.count(); ++number) {
        if (free.contains(number)) continue;
        const Byte *page = pages.page(number);
        if (!page) continue;
        const qsizetype header = number == 1 ? kHeaderSize : 0;
        if (page[header] != kTableLeaf) continue;
        const qsizetype cells = be16(page + header + 3);
        const qsizetype pointers = header + kLeafHeaderSize;
        if (pointers + 2 * cells > usable) continue;
        for (qsizetype i = 0; i < cells; ++i) {
            const qsizetype cell = be16(page + pointers + 2 * i);
            if (cell < pointers + 2 * cells || cell >= usable) continue;
            const auto payload = payloadOf(pages, page, cell);
            if (!payload) continue;
            const auto size = readVarint(page + cell, usable - cell);
            const auto rowid = readVarint(page + cell + size->length, usable - cell - size->length);
            const auto record = recordOf(*payload);
            if (!record) continue;
            auto change = queuedChangeOf(qint64(rowid->value), *record);
            if (!change) continue;
            const auto [it, inserted] = byPlace.try_emplace(change->clientId, *change);
            // A transaction's count only grows while it is open: a second copy of its first change keeps
            // the larger.
            if (!inserted && change->transactionChanges.value_or(0) > it->second.transactionChanges.value_or(0)) {
                it->second = std::move(*change);
            }
        }
    }
    std::vector<QueuedChange> changes;
    changes.reserve(byPlace.size());
    for (auto &[place, change] : byPlace) changes.push_back(std::move(change));
    return changes;
}

} // namespace

std::vector<QueuedChange> readQueueFromPages(QByteArrayView file, QByteArrayView wal) {
    const Wal frames = readWal(wal);
    const auto *h = reinterpret_cast<const Byte *>(file.data());
    const bool headerSound = file.size() >= kHeaderSize && std::memcmp(h, "SQLite format 3", 16) == 0;
    quint32 pageSize = 0;
    qsizetype reserved = 0;
    if (headerSound) {
        const quint16 stored = be16(h + 16);
        pageSize = stored == 1 ? 65536 : stored;
        reserved = h[20];
        if (!validPageSize(pageSize) || qsizetype(pageSize) - reserved < 480) pageSize = 0;
    }
    if (pageSize != 0 && frames.pageSize != 0 && frames.pageSize != pageSize) pageSize = 0;
    if (pageSize != 0) {
        const Pages pages(file, pageSize, qsizetype(pageSize) - reserved, frames.frames, frames.databasePages);
        return readWith(pages, true);
    }
    // A header that no longer tells the page size: the WAL's, else each size in turn, keeping the one that
    // finds the most rows. The free list can't be trusted without the header.
    std::vector<quint32> sizes;
    if (frames.pageSize != 0) {
        sizes.push_back(frames.pageSize);
    } else {
        for (quint32 size = 512; size <= 65536; size *= 2) sizes.push_back(size);
    }
    std::vector<QueuedChange> best;
    for (const quint32 size : sizes) {
        const Pages pages(file, size, size, frames.pageSize == size ? frames.frames : QHash<quint32, const Byte *>(),
                          frames.pageSize == size ? frames.databasePages : 0);
        auto found = readWith(pages, false);
        if (found.size() > best.size()) best = std::move(found);
    }
    return best;
}

} // namespace pdv
