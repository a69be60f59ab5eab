#include "database/powersync/damaged_file_tables.h"

#include "database/local_db/app_database.h"
#include "database/local_db/schema/cache.h"
#include "database/local_db/schema/falha_impressao.h"
#include "database/local_db/schema/impressao_recusada.h"
#include "database/local_db/schema/jobs.h"
#include "database/local_db/schema/printing_jobs.h"
#include "database/local_db/schema/reprint_log.h"
#include "database/local_db/schema/request_attempts.h"
#include "database/powersync/file_pages.h"
#include "database/powersync/sync_schema.h"
#include "shared/sql/connection.h"
#include "shared/sql/sql_error.h"
#include "shared/sql/table.h"

#include <QFile>
#include <QSet>

#include <map>

namespace pdv {

namespace {

using Kind = TableLayout::Kind;

TableLayout::Column column(QString name, Kind kind, bool nullable = true, bool rowid = false) {
    return TableLayout::Column{std::move(name), kind, nullable, rowid, {}};
}

// The parent a sale's row names: the sale, or the line.
QString saleParentOf(const QString &table, const QString &column) {
    if (column == QLatin1String("venda_id") && (table == QLatin1String("produto_lancado") || table == QLatin1String("taxa_lancada") ||
                                                table == QLatin1String("pagamento"))) {
        return QStringLiteral("venda");
    }
    if (column == QLatin1String("produto_lancado_id") &&
        (table == QLatin1String("complemento_lancado") || table == QLatin1String("observacao_lancada"))) {
        return QStringLiteral("produto_lancado");
    }
    return {};
}

// "REFERENCES order_printing_job (id)" → "order_printing_job".
QString referencedBy(const QString &constraint) {
    const qsizetype at = constraint.indexOf(QLatin1String("REFERENCES "));
    if (at < 0) return {};
    return constraint.mid(at + 11).section(u' ', 0, 0).remove(u'"');
}

// As the column is declared (ColumnDef::sqlType): dates and flags are stored as integers.
Kind kindOf(const sql::ColumnDef &column) {
    const QString type = column.sqlType();
    if (type == QLatin1String("TEXT")) return Kind::Text;
    if (type == QLatin1String("REAL")) return Kind::Real;
    return Kind::Integer;
}

template <class Table>
TableLayout localLayout() {
    const Table table(nullptr);
    TableLayout layout{table.info().name(), {}};
    for (const sql::ColumnDef &c : table.columns()) {
        layout.columns.push_back(column(c.sqlName, c.autoIncrement ? Kind::Integer : kindOf(c), c.nullable || c.autoIncrement,
                                        c.autoIncrement));
        layout.columns.back().references = referencedBy(c.constraint);
    }
    return layout;
}

std::vector<TableLayout> makeLayouts() {
    std::vector<TableLayout> layouts;
    for (const SyncTable &synced : syncSchema()) {
        TableLayout layout{synced.name, {column(QStringLiteral("id"), Kind::Text, false)}};
        for (const SyncColumn &c : synced.columns) {
            const Kind kind = c.type == SyncColumnType::Integer ? Kind::Integer : c.type == SyncColumnType::Real ? Kind::Real : Kind::Text;
            layout.columns.push_back(column(c.name, kind));
            layout.columns.back().references = saleParentOf(synced.name, c.name);
        }
        layouts.push_back(std::move(layout));
    }
    layouts.push_back(localLayout<OrderPrintingJobTable>());
    layouts.push_back(localLayout<ProdutoPrintingTable>());
    layouts.push_back(localLayout<ComplementoPrintingTable>());
    layouts.push_back(localLayout<ObservacaoProdutoPrintingTable>());
    layouts.push_back(localLayout<FalhaImpressaoTable>());
    layouts.push_back(localLayout<ImpressaoRecusadaTable>());
    layouts.push_back(localLayout<JobsTable>());
    layouts.push_back(localLayout<ReprintLogTable>());
    layouts.push_back(localLayout<RequestAttemptsTable>());
    layouts.push_back(localLayout<CacheEntriesTable>());
    // The schema's own rows and the upload queue's, so that their pages are never taken for another's.
    layouts.push_back(TableLayout{QStringLiteral("sqlite_schema"),
                                  {column(QStringLiteral("type"), Kind::Text, false), column(QStringLiteral("name"), Kind::Text, false),
                                   column(QStringLiteral("tbl_name"), Kind::Text, false),
                                   column(QStringLiteral("rootpage"), Kind::Integer, false), column(QStringLiteral("sql"), Kind::Text)}});
    for (const QString &queue : {QStringLiteral("sync_crud"), QStringLiteral("sync_crud_aside")}) {
        TableLayout layout{queue, {column(QStringLiteral("id"), Kind::Integer, true, true)}};
        if (queue == QLatin1String("sync_crud_aside")) layout.columns.push_back(column(QStringLiteral("kept_at"), Kind::Text, false));
        for (const char *name : {"tx_id", "op", "table_name", "row_id", "data", "op_id", "tx_changes"}) {
            const bool integer = qstrcmp(name, "tx_id") == 0 || qstrcmp(name, "tx_changes") == 0;
            layout.columns.push_back(column(QLatin1String(name), integer ? Kind::Integer : Kind::Text,
                                            qstrcmp(name, "tx_id") != 0 && qstrcmp(name, "op") != 0 && qstrcmp(name, "table_name") != 0));
        }
        layouts.push_back(std::move(layout));
    }
    return layouts;
}

const std::vector<TableLayout> &layouts() {
    static const std::vector<TableLayout> all = makeLayouts();
    return all;
}

// The indexes this terminal lays on a table, each by its name in the schema and its first column.
std::vector<std::pair<QString, QString>> indexesOn(const QString &table) {
    std::vector<std::pair<QString, QString>> found;
    const TableLayout *layout = terminalLayoutOf(table);
    // A text key declared PRIMARY KEY gets SQLite's own index.
    if (layout && !layout->columns.empty() && layout->columns.front().name == QLatin1String("id") && !layout->columns.front().rowid) {
        found.emplace_back(QStringLiteral("sqlite_autoindex_%1_1").arg(table), QStringLiteral("id"));
    }
    for (const AppDatabase::SaleIndex &index : AppDatabase::saleIndexes()) {
        if (index.table == table) found.emplace_back(index.name, index.column);
    }
    return found;
}

// Whether a record read from a page can be a row of the layout: no more values than its columns (fewer
// when columns were added after the row was written, as SQLite leaves them), each of its column's kind.
bool fits(const PageRecord &record, const TableLayout &layout) {
    const qsizetype n = qsizetype(record.size());
    const qsizetype columns = qsizetype(layout.columns.size());
    if (n > columns || n < 2 || n * 3 < columns * 2) return false;
    for (qsizetype i = 0; i < n; ++i) {
        const PageValue &value = record[size_t(i)];
        const TableLayout::Column &c = layout.columns[size_t(i)];
        if (c.rowid) {
            if (!value.isNull()) return false;
            continue;
        }
        switch (value.kind) {
        case PageValue::Kind::Null:
            if (!c.nullable) return false;
            break;
        case PageValue::Kind::Text:
            if (c.kind != Kind::Text) return false;
            if (c.name == QLatin1String("id") && (value.bytes.isEmpty() || value.bytes.size() > 64)) return false;
            break;
        case PageValue::Kind::Integer:
            if (c.kind == Kind::Text) return false;
            break;
        case PageValue::Kind::Real:
            if (c.kind == Kind::Text) return false;
            break;
        case PageValue::Kind::Blob:
            return false;
        }
    }
    return true;
}

// A value as SQLite gives it from a column of that kind: a REAL column's whole number is a real.
sql::SqlValue valueOf(const PageValue &value, const TableLayout::Column &c, qint64 rowid) {
    if (c.rowid) return rowid;
    switch (value.kind) {
    case PageValue::Kind::Null: return {};
    case PageValue::Kind::Integer: return c.kind == Kind::Real ? sql::SqlValue(double(value.integer)) : sql::SqlValue(value.integer);
    case PageValue::Kind::Real: return value.real;
    case PageValue::Kind::Text: return value.text();
    case PageValue::Kind::Blob: return value.bytes;
    }
    return {};
}

FileRow rowOf(const PageRow &row, const TableLayout &layout) {
    FileRow out{row.rowid, {}};
    for (size_t i = 0; i < layout.columns.size(); ++i) {
        out.values.push_back(i < row.record->size() ? valueOf((*row.record)[i], layout.columns[i], row.rowid)
                                                    : (layout.columns[i].rowid ? sql::SqlValue(row.rowid) : sql::SqlValue()));
    }
    return out;
}

// What tells two copies of a row apart: each value's kind and content.
size_t digestOf(const PageRecord &record) {
    size_t digest = qHash(record.size());
    for (const PageValue &value : record) {
        digest = qHashMulti(digest, int(value.kind), value.integer, value.bytes);
        if (value.kind == PageValue::Kind::Real) digest = qHashMulti(digest, value.real);
    }
    return digest;
}

} // namespace

int TableLayout::indexOf(const QString &name) const {
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].name == name) return int(i);
    }
    return -1;
}

const TableLayout *terminalLayoutOf(const QString &table) {
    for (const TableLayout &layout : layouts()) {
        if (layout.name == table) return &layout;
    }
    return nullptr;
}

struct DamagedFileTables::State {
    QString path;
    bool opened = false;
    std::unique_ptr<sql::Connection> connection;
    // The file's pages, mapped once they are needed.
    QFile file;
    uchar *mapped = nullptr;
    QByteArray bytes;
    QByteArray wal;
    std::unique_ptr<FilePages> pages;
    // Each tree above which the pages were lost: the tables all of whose rows it fits, and those of them
    // with as many columns as its longest row.
    struct Orphan {
        quint32 top = 0;
        QSet<QString> fits;
        QSet<QString> exactly;
        bool whole = false;
    };
    std::optional<std::vector<Orphan>> orphans;
    std::optional<bool> lostPagesNamed;
    std::map<QString, FilePages::IndexTree> indexes;

    ~State() {
        if (mapped) file.unmap(mapped);
    }

    sql::Connection *sqlite() {
        if (!opened) {
            opened = true;
            try {
                sql::Connection::Options options;
                options.walJournal = false;
                options.synchronousFull = false;
                connection = sql::Connection::open(path, options);
            } catch (const sql::SqlError &) {
            }
        }
        return connection.get();
    }

    const FilePages &filePages() {
        if (!pages) {
            QByteArrayView view;
            if (QFile walFile(path + QStringLiteral("-wal")); walFile.open(QIODevice::ReadOnly)) wal = walFile.readAll();
            file.setFileName(path);
            if (file.open(QIODevice::ReadOnly)) {
                mapped = file.map(0, file.size());
                if (mapped) {
                    view = QByteArrayView(mapped, file.size());
                } else {
                    bytes = file.readAll();
                    view = bytes;
                }
            }
            pages = std::make_unique<FilePages>(view, wal);
            // A header lost with page 1 no longer tells the page size: the size whose pages give the most
            // records of the schema is the file's.
            if (!pages->readable()) {
                for (const quint32 size : FilePages::possiblePageSizes()) {
                    auto guess = std::make_unique<FilePages>(view, wal, size);
                    if (guess->schema().size() > pages->schema().size()) pages = std::move(guess);
                }
            }
        }
        return *pages;
    }

    const std::vector<Orphan> &orphanTrees() {
        if (!orphans) {
            orphans.emplace();
            const FilePages &p = filePages();
            for (const quint32 top : p.orphanTables()) {
                Orphan orphan{top, {}, {}, false};
                bool first = true;
                size_t longest = 0;
                orphan.whole = p.readTable(top, [&](const PageRow &row) {
                    if (!row.record) return;
                    QSet<QString> fit;
                    for (const TableLayout &layout : layouts()) {
                        if ((first || orphan.fits.contains(layout.name)) && fits(*row.record, layout)) fit.insert(layout.name);
                    }
                    orphan.fits = std::move(fit);
                    longest = std::max(longest, row.record->size());
                    first = false;
                });
                for (const QString &name : orphan.fits) {
                    if (terminalLayoutOf(name)->columns.size() == longest) orphan.exactly.insert(name);
                }
                orphans->push_back(std::move(orphan));
            }
        }
        return *orphans;
    }

    /// Whether the tree is the table's: the one table whose columns its rows fill, or a table an index of
    /// which, read whole, lists each of its rows under the row's own value.
    bool isOf(const Orphan &orphan, const TableLayout &layout) {
        if (!orphan.fits.contains(layout.name)) return false;
        if (orphan.exactly.size() == 1 && orphan.exactly.contains(layout.name)) return true;
        const FilePages &p = filePages();
        // Each of its rows names a parent row the file holds: a line's sale, a complement's line.
        for (size_t at = 0; at < layout.columns.size(); ++at) {
            const QString &parent = layout.columns[at].references;
            if (parent.isEmpty() || !orphan.exactly.contains(layout.name)) continue;
            const QSet<QString> &parents = idsOf(parent);
            bool all = true;
            qsizetype rows = 0;
            (void)p.readTable(orphan.top, [&](const PageRow &row) {
                if (!row.record) return;
                ++rows;
                all = all && at < row.record->size() && (*row.record)[at].kind == PageValue::Kind::Text &&
                      parents.contains((*row.record)[at].text());
            });
            if (all && rows > 0) return true;
        }
        for (const auto &[name, column] : indexesOn(layout.name)) {
            const std::optional<quint32> root = p.rootOf(name);
            const int at = layout.indexOf(column);
            if (!root || at < 0) continue;
            const FilePages::IndexTree &tree = index(*root, name);
            if (!tree.whole()) continue;
            QSet<QPair<QByteArray, qint64>> listed;
            for (const auto &entry : tree.entries) listed.insert({entry.key.kind == PageValue::Kind::Text ? entry.key.bytes : QByteArray(), entry.rowid});
            bool all = true;
            qsizetype rows = 0;
            (void)p.readTable(orphan.top, [&](const PageRow &row) {
                if (!row.record) return;
                ++rows;
                const PageValue value = size_t(at) < row.record->size() ? (*row.record)[size_t(at)] : PageValue{};
                all = all && value.kind == PageValue::Kind::Text && listed.contains({value.bytes, row.rowid});
            });
            if (all && rows > 0) return true;
        }
        return false;
    }

    const FilePages::IndexTree &index(quint32 root, const QString &name) {
        auto it = indexes.find(name);
        if (it == indexes.end()) it = indexes.emplace(name, filePages().readIndex(root)).first;
        return it->second;
    }

    /// The file's own columns of the table, when SQLite still reads its schema; nothing otherwise (the
    /// table then read with the terminal's layout), and an empty layout for a table the schema lacks.
    std::optional<TableLayout> sqliteLayout(const QString &table, const TableLayout &terminal) {
        sql::Connection *c = sqlite();
        if (!c) return std::nullopt;
        try {
            TableLayout layout{table, {}};
            for (const auto &row : c->select(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table})) {
                const QString name = row.at(0).toText();
                const int known = terminal.indexOf(name);
                layout.columns.push_back(known >= 0 ? terminal.columns[size_t(known)] : column(name, Kind::Text));
            }
            return layout;
        } catch (const sql::SqlError &) {
            return std::nullopt;
        }
    }

    Read readPages(const TableLayout &layout, const Keep &keep);
    Read read(const QString &table, const Keep &keep);

    /// The ids of the rows of a table the file gives up, read once.
    const QSet<QString> &idsOf(const QString &table) {
        auto it = ids.find(table);
        if (it != ids.end()) return it->second;
        // Marked first: a table that names itself, through a damaged file's loop, reads nothing twice.
        it = ids.emplace(table, QSet<QString>()).first;
        QSet<QString> found;
        (void)read(table, [&](const FileRow &row, const TableLayout &layout) {
            if (const int at = layout.indexOf(QStringLiteral("id")); at >= 0) found.insert(row.values.at(size_t(at)).toText());
            return false;
        });
        ids[table] = std::move(found);
        return ids[table];
    }
    std::map<QString, QSet<QString>> ids;
};

DamagedFileTables::DamagedFileTables(QString path) : m_state(std::make_unique<State>()) { m_state->path = std::move(path); }

DamagedFileTables::~DamagedFileTables() = default;

DamagedFileTables::Read DamagedFileTables::read(const QString &table, const Keep &keep) { return m_state->read(table, keep); }

DamagedFileTables::Read DamagedFileTables::State::read(const QString &table, const Keep &keep) {
    State &s = *this;
    const TableLayout *terminal = terminalLayoutOf(table);
    if (!terminal) return {};
    if (const std::optional<TableLayout> layout = s.sqliteLayout(table, *terminal)) {
        Read read{*layout, {}, true};
        // A table the schema SQLite reads whole doesn't have is not in the file.
        if (layout->columns.empty()) return read;
        QStringList names{QStringLiteral("rowid")};
        for (const TableLayout::Column &c : layout->columns) names << sql::quoteIdentifier(c.name);
        try {
            const sql::Statement statement(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                               .arg(names.join(QStringLiteral(", ")), sql::quoteIdentifier(table)));
            s.sqlite()->selectEach(statement, {}, [&](sql::SqlRow &&row) {
                FileRow found{row.at(0).toInt(), {}};
                for (size_t i = 1; i < size_t(row.size()); ++i) found.values.push_back(row.at(i));
                if (!keep || keep(found, read.layout)) read.rows.push_back(std::move(found));
            });
            return read;
        } catch (const sql::SqlError &) {
            // A page under the table's root is lost: the pages tell the rest.
        }
        return s.readPages(*layout, keep);
    }
    return s.readPages(*terminal, keep);
}

DamagedFileTables::Read DamagedFileTables::State::readPages(const TableLayout &layout, const Keep &keep) {
    Read read{layout, {}, false};
    const FilePages &p = filePages();
    if (!p.readable()) return read;
    // Every row read, by rowid: the tree under the table's root first, then the lost trees only its rows
    // fit. Two different rows under one rowid are neither (one of them is a stale copy). Only the rows kept
    // are held whole: a table of a long history is otherwise held as a rowid and a digest a row.
    std::map<qint64, FileRow> kept;
    QHash<qint64, size_t> digests;
    QSet<qint64> conflicting;
    const auto take = [&](const PageRow &row) {
        if (!row.record || !fits(*row.record, layout)) return;
        const size_t digest = digestOf(*row.record);
        const auto seen = digests.constFind(row.rowid);
        if (seen != digests.cend()) {
            if (*seen != digest) conflicting.insert(row.rowid);
            return;
        }
        digests.insert(row.rowid, digest);
        FileRow found = rowOf(row, layout);
        if (!keep || keep(found, read.layout)) kept.emplace(row.rowid, std::move(found));
    };
    const std::optional<quint32> root = p.rootOf(layout.name);
    bool whole = false;
    if (root) whole = p.readTable(*root, take);
    if (!whole) {
        std::vector<const Orphan *> candidates;
        bool onlyItsOwn = true;
        for (const Orphan &orphan : orphanTrees()) {
            if (!orphan.fits.contains(layout.name)) continue;
            candidates.push_back(&orphan);
            if (isOf(orphan, layout)) {
                (void)p.readTable(orphan.top, take);
            } else {
                onlyItsOwn = false;
            }
        }
        // Its root's record lost and every lost page some other tree's: the one tree its rows fit is the
        // table, when it was read whole.
        if (!root) {
            if (!lostPagesNamed) lostPagesNamed = p.everyLostPageNamed();
            whole = *lostPagesNamed && candidates.size() == 1 && onlyItsOwn && candidates.front()->whole;
        }
    }
    for (const qint64 rowid : conflicting) {
        kept.erase(rowid);
        digests.remove(rowid);
    }
    whole = whole && conflicting.isEmpty();
    // An index read whole lists every row the table has: when each was found, the table was read whole,
    // and a row it doesn't list is none of the table's.
    if (!whole) {
        for (const FilePages::SchemaEntry &entry : p.schema()) {
            if (entry.type != QLatin1String("index") || entry.table != layout.name || entry.root == 0) continue;
            const FilePages::IndexTree &tree = index(entry.root, entry.name);
            if (!tree.whole()) continue;
            QSet<qint64> listed;
            for (const auto &listing : tree.entries) listed.insert(listing.rowid);
            if (!std::all_of(listed.cbegin(), listed.cend(), [&](qint64 rowid) { return digests.contains(rowid); })) continue;
            for (auto it = kept.begin(); it != kept.end();) it = listed.contains(it->first) ? std::next(it) : kept.erase(it);
            whole = true;
            break;
        }
    }
    read.whole = whole;
    for (auto &[rowid, row] : kept) read.rows.push_back(std::move(row));
    return read;
}

bool DamagedFileTables::allRowsWith(const QString &table, const Read &read, const QString &column, const QString &key) {
    if (read.whole) return true;
    const int at = read.layout.indexOf(column);
    if (at < 0) return false;
    State &s = *m_state;
    const FilePages &p = s.filePages();
    QSet<qint64> found;
    for (const FileRow &row : read.rows) {
        if (row.values.at(size_t(at)).toText() == key) found.insert(row.rowid);
    }
    PageValue value;
    value.kind = PageValue::Kind::Text;
    value.bytes = key.toUtf8();
    for (const auto &[name, first] : indexesOn(table)) {
        if (first != column) continue;
        const std::optional<quint32> root = p.rootOf(name);
        if (!root) continue;
        const FilePages::IndexTree &tree = s.index(*root, name);
        if (tree.mayHaveLost(value)) continue;
        QSet<qint64> listed;
        for (const auto &entry : tree.entries) {
            if (entry.key.kind == PageValue::Kind::Text && entry.key.bytes == value.bytes) listed.insert(entry.rowid);
        }
        // The index and the rows agree on exactly which rows hold the key.
        if (listed == found) return true;
    }
    return false;
}

} // namespace pdv
