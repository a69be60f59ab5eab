/*
 * Reads the rows and index entries of a damaged SQLite file straight from its bytes, without
 * running SQLite. The constructor settles the page size, lays the WAL's committed pages over the
 * file's, then reads the free list and gathers the schema's records, in that order, since each
 * step relies on the state the one before it filled. The tree walks and page scans then share that
 * state: page() finds a page's bytes, parse() checks them as a b-tree page, payload() joins a cell
 * with its overflow, and recordOf() splits it into values. Numbers read from the file are bounded
 * before they serve as an offset or a page, and a part that fails its check is reported as lost
 * instead of ending the read. The file and WAL bytes are only viewed, so they must outlive the
 * object.
 */
#include "database/powersync/file_pages.h"

#include <QMap>

#include <algorithm>
#include <array>
#include <cstring>

namespace pdv {

namespace {

// The file format's fixed numbers (SQLite's "Database File Format" page).
constexpr qsizetype kHeaderSize = 100;
constexpr unsigned char kIndexInterior = 0x02;
constexpr unsigned char kTableInterior = 0x05;
constexpr unsigned char kIndexLeaf = 0x0A;
constexpr unsigned char kTableLeaf = 0x0D;
constexpr qsizetype kWalHeaderSize = 32;
constexpr qsizetype kWalFrameHeaderSize = 24;
constexpr quint32 kWalMagic = 0x377f0682;
// No row of this terminal comes near this: a longer payload is damage.
constexpr qint64 kMaxPayload = 1 << 24;
// Bounds the list of types recordOf() builds from a header that may be garbage: a 257th column
// makes it give up on the record, prefix or not.
constexpr int kMaxColumns = 256;
// A tree deeper than this is no tree SQLite wrote (a page of a billion-row table is some five levels down).
constexpr int kMaxDepth = 40;

using Byte = unsigned char;

quint32 be32(const Byte *p) { return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]); }
quint32 le32(const Byte *p) { return (quint32(p[3]) << 24) | (quint32(p[2]) << 16) | (quint32(p[1]) << 8) | quint32(p[0]); }
quint16 be16(const Byte *p) { return quint16((p[0] << 8) | p[1]); }

// A power of two has a single bit set, so size & (size - 1) clears it to zero: 4096 passes, 4097
// leaves 4096 and fails.
bool validPageSize(quint32 size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

struct Varint {
    quint64 value = 0;
    qsizetype length = 0;
};

// SQLite's varint: up to eight bytes of seven bits, then one of eight. Nothing when it runs past the end.
std::optional<Varint> readVarint(const Byte *p, qsizetype available) {
    // Each byte adds seven bits from the top down: 0x81 0x00 gives 1, then 1 * 128 + 0 = 128, with
    // length 2. A zero or negative `available` skips the loop and gives nothing, so callers may
    // pass an offset already past the end.
    quint64 value = 0;
    for (qsizetype i = 0; i < 9 && i < available; ++i) {
        if (i == 8) return Varint{(value << 8) | p[i], 9};
        value = (value << 7) | (p[i] & 0x7f);
        if ((p[i] & 0x80) == 0) return Varint{value, i + 1};
    }
    return std::nullopt;
}

// `databasePages` is the file's size in pages as of the last commit kept. `frames` points into the
// WAL's own bytes, at the page content past each frame's header. A `pageSize` of zero says there
// is nothing to lay over the file.
struct Wal {
    quint32 pageSize = 0;
    quint32 databasePages = 0;
    QHash<quint32, const Byte *> frames;
};

// s1 and s2 carry over between calls, which makes the checksum a running one: every frame's sum
// depends on the header and on all frames before it. Unsigned overflow wraps, as the format wants.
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
    // The magic's lowest bit tells the byte order of the checksum words, so it is masked out of
    // the comparison. The other fields are big-endian either way.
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
    // Frames wait here until a commit frame arrives. Those of a transaction that never committed
    // stay here and are dropped on return.
    QHash<quint32, const Byte *> pending;
    const qsizetype frameSize = kWalFrameHeaderSize + qsizetype(pageSize);
    for (qsizetype at = kWalHeaderSize; at + frameSize <= wal.size(); at += frameSize) {
        const Byte *f = h + at;
        // SQLite changes the salts when it starts the WAL over, so a frame with other salts is
        // left from an earlier round and ends the read.
        if (be32(f + 8) != salt1 || be32(f + 12) != salt2) break;
        // The sum covers the frame header's first 8 bytes and the page, but not the salts or the
        // stored checksum. The two calls must keep this order, as the sum runs on.
        walChecksum(bigEndian, f, 8, s1, s2);
        walChecksum(bigEndian, f + kWalFrameHeaderSize, qsizetype(pageSize), s1, s2);
        if (s1 != be32(f + 16) || s2 != be32(f + 20)) break;
        const quint32 number = be32(f);
        if (number == 0) break;
        pending.insert(number, f + kWalFrameHeaderSize);
        // A non-zero size marks a commit. A page written several times keeps its latest frame,
        // because insert() replaces the earlier pointer both in `pending` and in `read.frames`.
        if (const quint32 commitSize = be32(f + 4); commitSize > 0) {
            for (auto it = pending.cbegin(); it != pending.cend(); ++it) read.frames.insert(it.key(), it.value());
            pending.clear();
            read.databasePages = commitSize;
        }
    }
    read.pageSize = read.frames.isEmpty() ? 0 : pageSize;
    return read;
}

// Starts from all ones when the top bit is set, so that short negatives extend their sign: 0xFF
// 0xFE gives -2. With eight bytes the starting value is shifted out entirely, which lets the same
// function fetch the raw bits of a real.
qint64 signedOf(const Byte *p, int bytes) {
    quint64 value = (p[0] & 0x80) != 0 ? ~quint64(0) : 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
    return qint64(value);
}

// The values of a record (a header of serial types, then the values). With `prefix`, the values that lie
// whole within the bytes given (a payload whose overflow was lost); otherwise nothing unless all do.
std::optional<PageRecord> recordOf(const QByteArray &payload, bool prefix = false) {
    const auto *p = reinterpret_cast<const Byte *>(payload.constData());
    const qsizetype size = payload.size();
    const auto headerSize = readVarint(p, size);
    // The header's size counts its own varint, so it can't be smaller than that varint's length,
    // nor larger than the payload.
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
    PageRecord values;
    qsizetype at = qsizetype(headerSize->value);
    static constexpr std::array<int, 7> kIntegerBytes{0, 1, 2, 3, 4, 6, 8};
    for (const quint64 type : types) {
        PageValue value;
        qsizetype length = 0;
        // Types 10 and 11 are reserved in the format and don't appear in a sound file. The upper
        // limit keeps a text or blob to kMaxPayload bytes, so that adding its length to `at` below
        // can't overflow.
        if (type == 10 || type == 11 || type > quint64(2 * kMaxPayload + 13)) return std::nullopt;
        if (type == 0) {
            value.kind = PageValue::Kind::Null;
        } else if (type <= 6) {
            length = kIntegerBytes[size_t(type)];
        } else if (type == 7) {
            length = 8;
        } else if (type == 8 || type == 9) {
            value.kind = PageValue::Kind::Integer;
            value.integer = qint64(type - 8);
        } else {
            // From 12 up, even types are blobs and odd ones texts, with the length in the type
            // itself: 22 is a blob of 5 bytes, 23 a text of 5.
            length = qsizetype((type - 12) / 2);
        }
        // As a prefix, the record ends before the first value that doesn't fit, so it may hold
        // fewer values than its header lists. Callers have to check its size before they index it.
        if (at + length > size) {
            if (prefix) return values;
            return std::nullopt;
        }
        if (type >= 1 && type <= 6) {
            value.kind = PageValue::Kind::Integer;
            value.integer = signedOf(p + at, int(length));
        } else if (type == 7) {
            const quint64 bits = quint64(signedOf(p + at, 8));
            std::memcpy(&value.real, &bits, sizeof bits);
            value.kind = PageValue::Kind::Real;
        } else if (type >= 12) {
            value.kind = (type & 1) != 0 ? PageValue::Kind::Text : PageValue::Kind::Blob;
            value.bytes = QByteArray(reinterpret_cast<const char *>(p + at), length);
        }
        at += length;
        values.push_back(std::move(value));
    }
    return values;
}

// A b-tree page as it parses: its kind, where its cells are and, for an interior page, its children.
struct Btree {
    unsigned char type = 0;
    std::vector<quint16> cells;
    std::vector<quint32> children; // one per cell, then the rightmost
    [[nodiscard]] bool interior() const { return type == kTableInterior || type == kIndexInterior; }
    [[nodiscard]] bool table() const { return type == kTableInterior || type == kTableLeaf; }
};

} // namespace

// Orders values as a SQLite index does with the default binary collation: nulls, then numbers,
// then texts, then blobs. Nulls compare equal to each other here. Two integers are compared as
// integers, since a double would merge neighbours beyond 2^53. Of two byte strings where one
// begins the other, the shorter comes first.
int comparePageValues(const PageValue &a, const PageValue &b) {
    const auto rank = [](const PageValue &v) {
        switch (v.kind) {
        case PageValue::Kind::Null: return 0;
        case PageValue::Kind::Integer:
        case PageValue::Kind::Real: return 1;
        case PageValue::Kind::Text: return 2;
        case PageValue::Kind::Blob: return 3;
        }
        return 3;
    };
    if (rank(a) != rank(b)) return rank(a) < rank(b) ? -1 : 1;
    if (rank(a) == 0) return 0;
    if (rank(a) == 1) {
        if (a.kind == PageValue::Kind::Integer && b.kind == PageValue::Kind::Integer) {
            return a.integer < b.integer ? -1 : (a.integer > b.integer ? 1 : 0);
        }
        const double x = a.kind == PageValue::Kind::Integer ? double(a.integer) : a.real;
        const double y = b.kind == PageValue::Kind::Integer ? double(b.integer) : b.real;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int c = std::memcmp(a.bytes.constData(), b.bytes.constData(), size_t(std::min(a.bytes.size(), b.bytes.size())));
    if (c != 0) return c < 0 ? -1 : 1;
    return a.bytes.size() < b.bytes.size() ? -1 : (a.bytes.size() > b.bytes.size() ? 1 : 0);
}

// A missing bound leaves the gap open on that side. Both bounds are inclusive, because an index
// may repeat a key and its other entries may lie in the gap: one between 5 and 9 may have lost 5,
// 7 or 9, but not 4.
bool FilePages::IndexTree::mayHaveLost(const PageValue &key) const {
    return std::any_of(lost.cbegin(), lost.cend(), [&](const Gap &gap) {
        const bool fromBelow = !gap.after || comparePageValues(*gap.after, key) <= 0;
        const bool fromAbove = !gap.before || comparePageValues(key, *gap.before) <= 0;
        return fromBelow && fromAbove;
    });
}

struct FilePages::State {
    QByteArrayView file;
    qsizetype pageSize = 0;
    // The page size less the bytes reserved at each page's end. Cells and overflow content are
    // bounded by this, not by `pageSize`.
    qsizetype usable = 0;
    quint32 count = 0;
    // Set only when the page size came from the file's own header and the WAL didn't contradict
    // it. The free list is read only then; otherwise `free` stays empty.
    bool headerTrusted = false;
    QHash<quint32, const Byte *> overlay;
    QSet<quint32> free;
    // Pages the free list's trunks name, whether or not they could be read.
    QSet<quint32> freeNamed;
    // True once the chain of trunks was followed to its end. A cut chain leaves free pages that
    // can't be told from lost ones.
    bool freeListWhole = false;
    std::vector<SchemaEntry> schema;

    // The WAL's copy comes first, as it is newer than the file's. `count` may exceed what the file
    // holds when the WAL grew it, so a page within the count can still be missing and give null.
    [[nodiscard]] const Byte *page(quint32 number) const {
        if (number == 0 || number > count) return nullptr;
        if (const auto it = overlay.constFind(number); it != overlay.cend()) return *it;
        const qsizetype offset = qsizetype(number - 1) * pageSize;
        if (offset + pageSize > file.size()) return nullptr;
        return reinterpret_cast<const Byte *>(file.data()) + offset;
    }
    /// The page as a b-tree page; nothing when it doesn't parse as one or lies on the free list. Parsed
    /// afresh at each call: a file of a million pages would otherwise be held twice.
    [[nodiscard]] std::optional<Btree> btree(quint32 number) const {
        if (free.contains(number)) return std::nullopt;
        return parse(number);
    }

    void readFreeList();
    [[nodiscard]] std::optional<Btree> parse(quint32 number) const;
    /// The payload of the cell at `cell` of page `number` that starts `skip` bytes in (past a child
    /// pointer), its rowid for a table leaf, and the overflow pages it went through. Nothing when it
    /// doesn't parse; a payload cut short when an overflow page is lost, with `whole` false.
    struct Payload {
        QByteArray bytes;
        qint64 rowid = 0;
        bool whole = false;
        std::vector<quint32> overflow;
        quint32 lostOverflow = 0;
    };
    // `type` must not be that of a table interior page: its cells hold a child and a key, with no
    // payload.
    [[nodiscard]] std::optional<Payload> payload(const Byte *p, qsizetype cell, unsigned char type) const;
    /// Every cell of every page that looks like a table leaf, each read as far as it goes: a page damaged
    /// in part still gives the cells it kept. In page order.
    void forEachLeafCell(const std::function<void(const Payload &)> &cell) const;
    void findSchema();
};

void FilePages::State::forEachLeafCell(const std::function<void(const Payload &)> &cell) const {
    for (quint32 number = 1; number <= count; ++number) {
        if (free.contains(number)) continue;
        const Byte *p = page(number);
        if (!p) continue;
        const qsizetype h = number == 1 ? kHeaderSize : 0;
        if (p[h] != kTableLeaf) continue;
        const qsizetype cells = be16(p + h + 3);
        const qsizetype pointers = h + 8;
        if (pointers + 2 * cells > usable) continue;
        for (qsizetype i = 0; i < cells; ++i) {
            const qsizetype at = be16(p + pointers + 2 * i);
            // A cell can't start inside the page header or the pointer array. A bad pointer costs
            // only its own cell here, whereas parse() refuses the whole page for it.
            if (at < pointers + 2 * cells || at >= usable) continue;
            if (const auto read = payload(p, at, kTableLeaf)) cell(*read);
        }
    }
}

void FilePages::State::readFreeList() {
    const Byte *first = page(1);
    if (!first) return;
    quint32 trunk = be32(first + 32);
    // A trunk holds the next trunk's number, its count of leaves, then the leaves, four bytes
    // each: with 4096 usable bytes, at most 1022 leaves.
    const qsizetype perTrunk = usable / 4 - 2;
    freeListWhole = true;
    while (trunk != 0) {
        freeNamed.insert(trunk);
        const Byte *p = page(trunk);
        // A trunk already in `free` means the chain loops back or crosses a leaf. Stopping there
        // keeps the loop finite.
        if (!p || free.contains(trunk) || quint32(free.size()) >= count) {
            freeListWhole = false;
            return;
        }
        free.insert(trunk);
        const quint32 leaves = be32(p + 4);
        if (qsizetype(leaves) > perTrunk) {
            freeListWhole = false;
            return;
        }
        for (quint32 i = 0; i < leaves; ++i) {
            const quint32 leaf = be32(p + 8 + 4 * qsizetype(i));
            freeNamed.insert(leaf);
            if (leaf != 0 && leaf <= count) free.insert(leaf);
        }
        trunk = be32(p);
    }
}

// Tells a real b-tree page from garbage or from another kind of page. One failed check refuses the
// whole page, so the tree walks can use its cells and children without checking their range again.
std::optional<Btree> FilePages::State::parse(quint32 number) const {
    const Byte *p = page(number);
    if (!p) return std::nullopt;
    // Page 1 starts with the file header, so its b-tree header comes after it. Cell pointers still
    // count from the page's very start, hence no `h` in them below.
    const qsizetype h = number == 1 ? kHeaderSize : 0;
    Btree tree;
    tree.type = p[h];
    if (tree.type != kIndexInterior && tree.type != kTableInterior && tree.type != kIndexLeaf && tree.type != kTableLeaf) {
        return std::nullopt;
    }
    const qsizetype headerSize = tree.interior() ? 12 : 8;
    const qsizetype cells = be16(p + h + 3);
    const qsizetype pointers = h + headerSize;
    if (pointers + 2 * cells > usable) return std::nullopt;
    // The field has two bytes, so 65536 can't be stored and is written as zero.
    const qsizetype contentStart = be16(p + h + 5) == 0 ? 65536 : be16(p + h + 5);
    if (cells > 0 && (contentStart < pointers + 2 * cells || contentStart > usable)) return std::nullopt;
    if (tree.interior() && cells == 0) return std::nullopt;
    std::optional<qint64> lastKey;
    for (qsizetype i = 0; i < cells; ++i) {
        const qsizetype cell = be16(p + pointers + 2 * i);
        if (cell < contentStart || cell >= usable) return std::nullopt;
        tree.cells.push_back(quint16(cell));
        if (tree.interior()) {
            if (cell + 4 > usable) return std::nullopt;
            const quint32 child = be32(p + cell);
            // Refuses only a page that names itself. Longer loops pass here, and the walks' record
            // of visited pages stops them.
            if (child == 0 || child > count || child == number) return std::nullopt;
            tree.children.push_back(child);
        }
        // A table's keys ascend within a page: garbage that looks like a page rarely keeps them in order.
        if (tree.type == kTableInterior || tree.type == kTableLeaf) {
            // An interior cell is a child's number then the key; a leaf cell is the payload's size
            // then the rowid. The rowid is compared as signed, so negative ones come first.
            qsizetype at = cell + (tree.type == kTableInterior ? 4 : 0);
            if (tree.type == kTableLeaf) {
                const auto size = readVarint(p + at, usable - at);
                if (!size) return std::nullopt;
                at += size->length;
            }
            const auto key = readVarint(p + at, usable - at);
            if (!key) return std::nullopt;
            const auto rowid = qint64(key->value);
            if (lastKey && rowid <= *lastKey) return std::nullopt;
            lastKey = rowid;
        } else {
            const qsizetype at = cell + (tree.type == kIndexInterior ? 4 : 0);
            const auto size = readVarint(p + at, usable - at);
            if (!size || size->value > quint64(kMaxPayload)) return std::nullopt;
        }
    }
    if (tree.interior()) {
        const quint32 right = be32(p + h + 8);
        if (right == 0 || right > count || right == number) return std::nullopt;
        tree.children.push_back(right);
    }
    return tree;
}

std::optional<FilePages::State::Payload> FilePages::State::payload(const Byte *p, qsizetype cell, unsigned char type) const {
    qsizetype at = cell + ((type == kIndexInterior) ? 4 : 0);
    const auto size = readVarint(p + at, usable - at);
    if (!size || size->value > quint64(kMaxPayload)) return std::nullopt;
    at += size->length;
    Payload read;
    if (type == kTableLeaf) {
        const auto rowid = readVarint(p + at, usable - at);
        if (!rowid) return std::nullopt;
        read.rowid = qint64(rowid->value);
        at += rowid->length;
    }
    const auto total = qsizetype(size->value);
    // How much of the payload stays on the page itself.
    const qsizetype maxLocal = type == kTableLeaf ? usable - 35 : (usable - 12) * 64 / 255 - 23;
    const qsizetype minLocal = (usable - 12) * 32 / 255 - 23;
    qsizetype local = total;
    if (total > maxLocal) {
        local = minLocal + (total - minLocal) % (usable - 4);
        if (local > maxLocal) local = minLocal;
    }
    if (at + local > usable) return std::nullopt;
    read.bytes = QByteArray(reinterpret_cast<const char *>(p + at), local);
    if (local == total) {
        read.whole = true;
        return read;
    }
    if (at + local + 4 > usable) return std::nullopt;
    quint32 next = be32(p + at + local);
    QSet<quint32> seen;
    // An overflow page starts with the next one's number and its content follows. A missing page,
    // a free one or a loop ends the chain: the bytes so far are returned with `whole` false, and
    // `lostOverflow` names the page that broke it, or is zero when the chain simply ended early.
    while (read.bytes.size() < total) {
        const Byte *overflow = page(next);
        if (!overflow || seen.contains(next) || free.contains(next)) {
            read.lostOverflow = next;
            return read;
        }
        seen.insert(next);
        read.overflow.push_back(next);
        const qsizetype take = std::min<qsizetype>(usable - 4, total - read.bytes.size());
        read.bytes.append(reinterpret_cast<const char *>(overflow + 4), take);
        next = be32(overflow);
    }
    read.whole = true;
    return read;
}

void FilePages::State::findSchema() {
    // Every record of the schema's shape on a table page: its tree's upper pages may be lost. A record
    // whose statement's overflow was lost still names its table and root.
    QMap<QString, std::vector<SchemaEntry>> byName;
    forEachLeafCell([&](const Payload &read) {
        const auto record = recordOf(read.bytes, !read.whole);
        // A schema record has five columns: type, name, table, root and statement. The statement
        // comes last, so a cut record can still give the four needed here.
        if (!record || record->size() < 4 || (read.whole && record->size() != 5)) return;
        const PageRecord &r = *record;
        if (r[0].kind != PageValue::Kind::Text || r[1].kind != PageValue::Kind::Text ||
            r[2].kind != PageValue::Kind::Text || r[3].kind != PageValue::Kind::Integer) {
            return;
        }
        const QString type = r[0].text();
        if (type != QLatin1String("table") && type != QLatin1String("index") && type != QLatin1String("trigger") &&
            type != QLatin1String("view")) {
            return;
        }
        if (r[3].integer < 0 || r[3].integer > qint64(count)) return;
        byName[r[1].text()].push_back(SchemaEntry{type, r[1].text(), r[2].text(), quint32(r[3].integer)});
    });
    // Several copies of a name may be found. When they agree they become one entry; when they
    // differ the name is left out, as nothing here tells which is current.
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        const SchemaEntry &first = it->front();
        const bool agreed = std::all_of(it->cbegin(), it->cend(), [&](const SchemaEntry &e) {
            return e.type == first.type && e.table == first.table && e.root == first.root;
        });
        if (agreed) schema.push_back(first);
    }
}

// A `pageSize` given by the caller is taken without looking at the header, so the free list isn't
// read and everyLostPageNamed() will answer false. With zero, the header's size is used, or else
// the WAL's. If none is valid the object stays empty and readable() is false.
FilePages::FilePages(QByteArrayView file, QByteArrayView wal, quint32 pageSize) : m_state(std::make_unique<State>()) {
    State &s = *m_state;
    s.file = file;
    const Wal frames = readWal(wal);
    const auto *h = reinterpret_cast<const Byte *>(file.data());
    qsizetype reserved = 0;
    if (pageSize == 0) {
        // Sixteen bytes, so the string's closing zero is compared too: it is part of the
        // signature.
        const bool headerSound = file.size() >= kHeaderSize && std::memcmp(h, "SQLite format 3", 16) == 0;
        if (headerSound) {
            const quint16 stored = be16(h + 16);
            pageSize = stored == 1 ? 65536 : stored;
            reserved = h[20];
            if (!validPageSize(pageSize) || qsizetype(pageSize) - reserved < 480) pageSize = 0;
            if (pageSize != 0 && frames.pageSize != 0 && frames.pageSize != pageSize) pageSize = 0;
            s.headerTrusted = pageSize != 0;
        }
        if (pageSize == 0) pageSize = frames.pageSize;
    }
    if (!validPageSize(pageSize)) return;
    s.pageSize = pageSize;
    s.usable = qsizetype(pageSize) - reserved;
    // Frames of another page size would put the wrong bytes under a page's number, so they are
    // ignored.
    if (frames.pageSize == pageSize) s.overlay = frames.frames;
    s.count = quint32(std::min<qsizetype>(file.size() / qsizetype(pageSize), 0x7fffffff));
    if (frames.pageSize == pageSize) s.count = std::max(s.count, frames.databasePages);
    if (s.headerTrusted) s.readFreeList();
    s.findSchema();
}

FilePages::~FilePages() = default;

bool FilePages::readable() const { return m_state->pageSize != 0; }

std::vector<quint32> FilePages::possiblePageSizes() {
    std::vector<quint32> sizes;
    for (quint32 size = 512; size <= 65536; size *= 2) sizes.push_back(size);
    return sizes;
}

// Follows no tree: the rows come from every table's leaves, in page order, and the caller has to
// tell whose they are. Rows whose overflow was lost are left out, unlike in readTable().
void FilePages::forEachLeafRow(const std::function<void(const PageRow &)> &row) const {
    m_state->forEachLeafCell([&](const State::Payload &read) {
        if (!read.whole) return;
        PageRow found{read.rowid, recordOf(read.bytes)};
        if (found.record) row(found);
    });
}

const std::vector<FilePages::SchemaEntry> &FilePages::schema() const { return m_state->schema; }

// Entries with a root of zero, such as views and triggers, have no tree and count as not found.
std::optional<quint32> FilePages::rootOf(const QString &name) const {
    for (const SchemaEntry &entry : m_state->schema) {
        if (entry.name == name && entry.root > 0) return entry.root;
    }
    return std::nullopt;
}

namespace {

// The walks below share their guard: a page is visited once, and never deeper than a tree goes.
struct Walk {
    QSet<quint32> visited;
    // False also covers a page met twice, which a sound tree never has, so the callers report it
    // as a loss.
    bool enter(quint32 page, int depth) {
        if (depth > kMaxDepth || visited.contains(page)) return false;
        visited.insert(page);
        return true;
    }
};

} // namespace

// Goes through the children in order, so an intact tree gives its rows by rowid. A row whose
// payload was cut or doesn't parse is still passed on, with its rowid and no record, so the caller
// learns that it exists. The result is known only after the last row, so rows already received may
// belong to a table that proves incomplete.
bool FilePages::readTable(quint32 root, const std::function<void(const PageRow &)> &row) const {
    const State &s = *m_state;
    bool whole = true;
    Walk walk;
    const std::function<void(quint32, int)> visit = [&](quint32 number, int depth) {
        const auto tree = s.btree(number);
        if (!tree || !tree->table() || !walk.enter(number, depth)) {
            whole = false;
            return;
        }
        if (tree->type == kTableInterior) {
            for (const quint32 child : tree->children) visit(child, depth + 1);
            return;
        }
        const Byte *p = s.page(number);
        for (const qsizetype cell : tree->cells) {
            const auto payload = s.payload(p, cell, kTableLeaf);
            if (!payload) {
                whole = false;
                continue;
            }
            const PageRow read{payload->rowid, payload->whole ? recordOf(payload->bytes) : std::nullopt};
            if (!read.record) whole = false;
            row(read);
        }
    };
    visit(root, 0);
    return whole;
}

FilePages::IndexTree FilePages::readIndex(quint32 root) const {
    const State &s = *m_state;
    IndexTree read;
    Walk walk;
    using Bound = std::optional<PageValue>;
    // `after` and `before` are the nearest keys read on either side of the page. A page that can't
    // be read becomes a gap between them, which is what mayHaveLost() searches.
    const std::function<void(quint32, int, const Bound &, const Bound &)> visit =
        [&](quint32 number, int depth, const Bound &after, const Bound &before) {
            const auto tree = s.btree(number);
            if (!tree || tree->table() || !walk.enter(number, depth)) {
                read.lost.push_back({after, before});
                return;
            }
            const Byte *p = s.page(number);
            // Each cell's entry (an interior page's are entries of the index too), nothing where it was lost.
            std::vector<std::optional<IndexTree::Entry>> entries;
            for (const qsizetype cell : tree->cells) {
                const auto payload = s.payload(p, cell, tree->type);
                const auto record = payload && payload->whole ? recordOf(payload->bytes) : std::nullopt;
                // An index record holds the indexed columns and then the rowid. Only the first
                // column is kept as the key, so the gaps of an index on several columns are
                // bounded by that one alone.
                if (record && record->size() >= 2 && record->back().kind == PageValue::Kind::Integer) {
                    entries.push_back(IndexTree::Entry{record->front(), record->back().integer});
                } else {
                    entries.emplace_back();
                }
            }
            // Looks only at entries from `from` on, which matters because the loop below moves the
            // earlier ones out.
            const auto nextRead = [&](size_t from) -> Bound {
                for (size_t i = from; i < entries.size(); ++i) {
                    if (entries[i]) return entries[i]->key;
                }
                return before;
            };
            Bound previous = after;
            // Child i lies before entry i, and the last child after them all. With keys 10 and 20,
            // the children get (after, 10), (10, 20) and (20, before). If 10 was lost, the first
            // two both get (after, 20), and so does the gap recorded for the entry: wider than the
            // truth, but never missing a lost key.
            for (size_t i = 0; i < entries.size(); ++i) {
                if (tree->type == kIndexInterior) visit(tree->children[i], depth + 1, previous, nextRead(i));
                if (!entries[i]) {
                    read.lost.push_back({previous, nextRead(i + 1)});
                    continue;
                }
                previous = entries[i]->key;
                read.entries.push_back(std::move(*entries[i]));
            }
            if (tree->type == kIndexInterior) visit(tree->children.back(), depth + 1, previous, before);
        };
    visit(root, 0, std::nullopt, std::nullopt);
    return read;
}

// Finds the tops of table trees cut off from their root: a table page that no known tree reaches
// and no intact page names as a child. A page lower in such a tree is named by its parent, so only
// the top is listed and readTable() can start from it.
std::vector<quint32> FilePages::orphanTables() const {
    const State &s = *m_state;
    // The pages every known tree reaches, and those some intact page names as a child.
    QSet<quint32> reached;
    const std::function<void(quint32, int)> mark = [&](quint32 number, int depth) {
        const auto tree = s.btree(number);
        if (!tree || depth > kMaxDepth || reached.contains(number)) return;
        reached.insert(number);
        for (const quint32 child : tree->children) mark(child, depth + 1);
    };
    mark(1, 0);
    for (const SchemaEntry &entry : s.schema) {
        if (entry.root > 0) mark(entry.root, 0);
    }
    QSet<quint32> named;
    for (quint32 number = 1; number <= s.count; ++number) {
        if (const auto tree = s.btree(number)) {
            for (const quint32 child : tree->children) named.insert(child);
        }
    }
    std::vector<quint32> orphans;
    for (quint32 number = 2; number <= s.count; ++number) {
        const auto tree = s.btree(number);
        if (!tree || !tree->table() || reached.contains(number) || named.contains(number)) continue;
        orphans.push_back(number);
    }
    return orphans;
}

// True when each page is either accounted for (`known`: free, a b-tree page or overflow that was
// read) or at least pointed at by something intact (`named`). A page in neither set could be the
// top of a lost tree nobody mentions, so one is enough for false.
bool FilePages::everyLostPageNamed() const {
    const State &s = *m_state;
    // Without the header there is no telling a free page from a lost one; with a pointer map (an
    // auto-vacuumed file) pages of another kind exist. Neither is a file this terminal writes.
    if (!s.headerTrusted || !s.freeListWhole) return false;
    const Byte *first = s.page(1);
    if (!first || be32(first + 52) != 0) return false;
    QSet<quint32> known = s.free;
    QSet<quint32> named = s.freeNamed;
    named.insert(1);
    for (const SchemaEntry &entry : s.schema) named.insert(entry.root);
    for (quint32 number = 1; number <= s.count; ++number) {
        const auto tree = s.btree(number);
        if (!tree) continue;
        known.insert(number);
        for (const quint32 child : tree->children) named.insert(child);
        const Byte *p = s.page(number);
        if (tree->type == kTableInterior) continue;
        for (const qsizetype cell : tree->cells) {
            const auto payload = s.payload(p, cell, tree->type);
            // The overflow pages of a cell that doesn't parse are not added to either set, so they
            // tend to make the answer false, which is the cautious side.
            if (!payload) continue;
            for (const quint32 overflow : payload->overflow) known.insert(overflow);
            if (payload->lostOverflow != 0) named.insert(payload->lostOverflow);
        }
    }
    // The page SQLite never uses, where a file passes a gigabyte.
    const quint32 lockByte = quint32(qint64(1) << 30) / quint32(s.pageSize) + 1;
    for (quint32 number = 1; number <= s.count; ++number) {
        if (known.contains(number) || named.contains(number) || number == lockByte) continue;
        return false;
    }
    return true;
}

} // namespace pdv
