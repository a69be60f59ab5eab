#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace pdv {

/// One value of a record as a page stores it.
struct PageValue {
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;
    /// A text's UTF-8 bytes, or a blob's.
    QByteArray bytes;

    [[nodiscard]] QString text() const { return QString::fromUtf8(bytes); }
    [[nodiscard]] bool isNull() const { return kind == Kind::Null; }
};
using PageRecord = std::vector<PageValue>;

/// SQLite's order of two values under the binary collation: nulls, then numbers, then texts, then blobs.
[[nodiscard]] int comparePageValues(const PageValue &a, const PageValue &b);

/// A row of a table's leaf page: its rowid and its values, or nothing when its payload could not be read
/// whole (an overflow page lost).
struct PageRow {
    qint64 rowid = 0;
    std::optional<PageRecord> record;
};

/// The pages of a database file that SQLite may no longer read, taken as they are: every b-tree page that
/// still parses, the trees they form, and the schema's records wherever an intact page holds them. The
/// committed frames of the WAL beside it stand in for the pages they rewrote.
///
/// Both inputs are hostile: every offset, length and page number is checked, a page or cell that doesn't
/// parse is taken for lost, chains and walks are bounded by the file's page count and never visit a page
/// twice. Pages on the free list are passed over when the header still names it.
class FilePages {
public:
    /// pageSize 0: the size the header tells, else the WAL's; a size given is trusted without the header,
    /// whose free list is then not read either.
    FilePages(QByteArrayView file, QByteArrayView wal, quint32 pageSize = 0);
    ~FilePages();
    FilePages(const FilePages &) = delete;
    FilePages &operator=(const FilePages &) = delete;

    /// Whether the page size is known, so that anything can be read.
    [[nodiscard]] bool readable() const;
    /// The page sizes a file may have.
    [[nodiscard]] static std::vector<quint32> possiblePageSizes();

    /// Every row read whole of every page that looks like a table leaf and is not on the free list, in page
    /// order: a page damaged in part still gives the cells it kept.
    void forEachLeafRow(const std::function<void(const PageRow &)> &row) const;

    /// A table or index as the schema names it: from its own record on an intact page.
    struct SchemaEntry {
        QString type;
        QString name;
        QString table;
        quint32 root = 0;
    };
    /// The tables and indexes the schema's records on intact pages name; a name given two roots by two
    /// records (one of them a stale copy) is dropped.
    [[nodiscard]] const std::vector<SchemaEntry> &schema() const;
    [[nodiscard]] std::optional<quint32> rootOf(const QString &name) const;

    /// A table's tree read from its root page down, each row handed over as it is read (a row whose
    /// payload was lost with its record empty); whether every page below the root was read and every
    /// payload whole.
    bool readTable(quint32 root, const std::function<void(const PageRow &)> &row) const;

    /// An index's tree read from its root page: every entry read (its first value and the rowid it ends
    /// with), and the stretches of the index's order where a page or entry was lost, each between the
    /// first values of the entries around it (nothing for an open end).
    struct IndexTree {
        struct Entry {
            PageValue key;
            qint64 rowid = 0;
        };
        std::vector<Entry> entries;
        struct Gap {
            std::optional<PageValue> after;
            std::optional<PageValue> before;
        };
        std::vector<Gap> lost;
        [[nodiscard]] bool whole() const { return lost.empty(); }
        /// Whether a lost stretch may hold entries whose first value is key.
        [[nodiscard]] bool mayHaveLost(const PageValue &key) const;
    };
    [[nodiscard]] IndexTree readIndex(quint32 root) const;

    /// The top pages of the table trees no intact page or schema record leads to: the pages above them
    /// were lost (with page 1 lost, the schema's own leaves are among them). Each is read with readTable.
    [[nodiscard]] std::vector<quint32> orphanTables() const;

    /// Whether every page the file holds is accounted for: a page of a tree an intact page or schema
    /// record leads to, of the free list, of an overflow chain, or a lost page some intact page or record
    /// names. A page lost that nothing names may have been the top of any tree whose own record is lost.
    [[nodiscard]] bool everyLostPageNamed() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace pdv
