#include "database/powersync/sync_database.h"

#include "database/powersync/queue_page_reader.h"
#include "shared/async/clock.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "shared/sql/connection.h"
#include "shared/sql/database.h"
#include "shared/sql/sql_error.h"
#include "shared/sql/table.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <optional>

namespace pdv {

namespace {

// The queue of local changes waiting for upload. data is a JSON object of column values (null for a delete).
// op_id names the change for good: an upload sent again (its answer lost, the process killed before the
// queue dropped it) carries the same ids, and the back office applies each id once. tx_changes, on the
// first change of each transaction only, counts the transaction's changes: what tells a salvage of a
// damaged file whether it read a transaction whole.
const QString kCreateQueue = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS sync_crud (id INTEGER PRIMARY KEY AUTOINCREMENT, tx_id INTEGER NOT NULL, "
    "op TEXT NOT NULL, table_name TEXT NOT NULL, row_id TEXT, data TEXT, op_id TEXT, tx_changes INTEGER)");
// The count is kept by SQLite itself in the same statement as the change, so a rolled-back savepoint
// takes its part of the count back with its changes.
const QString kCountTrigger = QStringLiteral(
    "CREATE TRIGGER sync_crud_count AFTER INSERT ON sync_crud BEGIN "
    "UPDATE sync_crud SET tx_changes = coalesce(tx_changes, 0) + 1 "
    "WHERE id = (SELECT min(id) FROM sync_crud WHERE tx_id = NEW.tx_id); END");
// Salvaged changes whose transaction was not read whole: never uploaded, never deleted. kept_at comes
// second so that a page reader looking for the queue's rows never takes these for them.
const QString kCreateAside = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS sync_crud_aside (id INTEGER PRIMARY KEY AUTOINCREMENT, kept_at TEXT NOT NULL, "
    "tx_id INTEGER NOT NULL, op TEXT NOT NULL, table_name TEXT NOT NULL, row_id TEXT, data TEXT, op_id TEXT, "
    "tx_changes INTEGER)");

QString newOpId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

QString columnType(SyncColumnType type) {
    switch (type) {
    case SyncColumnType::Integer:
        return QStringLiteral("INTEGER");
    case SyncColumnType::Real:
        return QStringLiteral("REAL");
    case SyncColumnType::Text:
        break;
    }
    return QStringLiteral("TEXT");
}

// Names end up in SQL text (a bound value can't name a table), so only plain identifiers are allowed.
// A lower-case letter, then lower-case letters, digits and underscores. Checked by hand: a regular expression
// here was the only one of a start, and it loaded the whole pattern engine for it.
bool isIdentifier(QStringView name) {
    if (name.isEmpty() || name.front() < u'a' || name.front() > u'z') return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
    });
}

void checkSchemaNames(const std::vector<SyncTable> &schema) {
    QSet<QString> tables;
    for (const auto &table : schema) {
        if (!isIdentifier(table.name) || table.name.startsWith(QLatin1String("sync_"))
            || tables.contains(table.name)) {
            throw InternalError(QStringLiteral("Nome de tabela sincronizada inválido: ") + table.name);
        }
        tables.insert(table.name);
        QSet<QString> columns{QStringLiteral("id")};
        for (const auto &column : table.columns) {
            if (!isIdentifier(column.name) || columns.contains(column.name)) {
                throw InternalError(QStringLiteral("Nome de coluna sincronizada inválido: %1.%2")
                                        .arg(table.name, column.name));
            }
            columns.insert(column.name);
        }
    }
}

QString createTableSql(const SyncTable &table) {
    QStringList columns{QStringLiteral("\"id\" TEXT PRIMARY KEY")};
    for (const auto &column : table.columns) columns << sql::quoteIdentifier(column.name) + u' ' + columnType(column.type);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(sql::quoteIdentifier(table.name), columns.join(QStringLiteral(", ")));
}

QString triggerName(const char *kind, const QString &table) {
    return sql::quoteIdentifier(QStringLiteral("sync_crud_%1_%2").arg(QLatin1String(kind), table));
}

// Triggers run only while sync_capturing() is true: applying a download switches it off. sync_tx_id()
// gives every change of one SQLite transaction the same queue transaction.
QStringList triggerSql(const SyncTable &table) {
    const QString name = sql::quoteIdentifier(table.name);
    const QString literal = u'\'' + table.name + u'\'';
    QStringList putValues;
    QStringList changed;
    for (const auto &column : table.columns) {
        const QString c = sql::quoteIdentifier(column.name);
        putValues << u'\'' + column.name + QStringLiteral("', NEW.") + c;
        changed << QStringLiteral("SELECT '%1' AS k, NEW.%2 AS v WHERE NEW.%2 IS NOT OLD.%2").arg(column.name, c);
    }
    return {
        QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 WHEN sync_capturing() BEGIN "
                       "SELECT RAISE(ABORT, 'Uma linha sincronizada precisa de id') WHERE NEW.\"id\" IS NULL; "
                       "INSERT INTO sync_crud (tx_id, op, table_name, row_id, data, op_id) "
                       "VALUES (sync_tx_id(), 'put', %3, NEW.\"id\", json_object(%4), sync_op_id()); END")
            .arg(triggerName("insert", table.name), name, literal, putValues.join(QStringLiteral(", "))),
        QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON %2 WHEN sync_capturing() BEGIN "
                       "SELECT RAISE(ABORT, 'O id de uma linha sincronizada não pode mudar') "
                       "WHERE NEW.\"id\" IS NOT OLD.\"id\"; "
                       "INSERT INTO sync_crud (tx_id, op, table_name, row_id, data, op_id) "
                       "SELECT sync_tx_id(), 'patch', %3, NEW.\"id\", json_group_object(k, v), sync_op_id() FROM (%4); END")
            .arg(triggerName("update", table.name), name, literal, changed.join(QStringLiteral(" UNION ALL "))),
        QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 WHEN sync_capturing() BEGIN "
                       "INSERT INTO sync_crud (tx_id, op, table_name, row_id, data, op_id) "
                       "VALUES (sync_tx_id(), 'delete', %3, OLD.\"id\", NULL, sync_op_id()); END")
            .arg(triggerName("delete", table.name), name, literal),
    };
}

CrudOp crudOpFromName(const QString &name) {
    if (name == QLatin1String("patch")) return CrudOp::Patch;
    if (name == QLatin1String("delete")) return CrudOp::Delete;
    return CrudOp::Put;
}

// The queued changes that match where, oldest first; the join gives one result row per column value.
std::vector<CrudEntry> readQueue(sql::Connection &c, const QString &where, const sql::SqlParams &params) {
    std::vector<CrudEntry> entries;
    const auto rows = c.select(QStringLiteral("SELECT q.id, q.tx_id, q.op, q.table_name, q.row_id, j.key, j.value, "
                                              "q.op_id FROM sync_crud q LEFT JOIN json_each(q.data) j ")
                                   + where + QStringLiteral(" ORDER BY q.id, j.id"),
                               params);
    for (const auto &row : rows) {
        const qint64 clientId = row.at(0).toInt();
        if (entries.empty() || entries.back().clientId != clientId) {
            entries.push_back({clientId, row.at(1).toInt(), crudOpFromName(row.at(2).toText()), row.at(3).toText(),
                               row.at(4).toText(), {}, row.at(7).toText()});
        }
        if (!row.at(5).isNull()) entries.back().data.emplace_back(row.at(5).toText(), row.at(6));
    }
    return entries;
}

} // namespace

QString crudOpName(CrudOp op) {
    switch (op) {
    case CrudOp::Patch:
        return QStringLiteral("patch");
    case CrudOp::Delete:
        return QStringLiteral("delete");
    case CrudOp::Put:
        break;
    }
    return QStringLiteral("put");
}

CrudTransaction::CrudTransaction(qint64 transactionId, std::vector<CrudEntry> crud,
                                 std::weak_ptr<sql::Connection> connection)
    : m_transactionId(transactionId), m_crud(std::move(crud)), m_connection(std::move(connection)) {}

QCoro::Task<> CrudTransaction::complete() const {
    try {
        const auto connection = m_connection.lock();
        if (!connection || !connection->isOpen()) {
            throw StateError(QStringLiteral("O banco de dados de sincronização foi fechado"));
        }
        // Only the rows handed out: a change queued meanwhile under the same id is never dropped unseen.
        const qint64 last = m_crud.empty() ? 0 : m_crud.back().clientId;
        connection->execute(QStringLiteral("DELETE FROM sync_crud WHERE tx_id = ? AND id <= ?"),
                            {m_transactionId, last});
        return sql::detail::readyTask();
    } catch (...) {
        return sql::detail::failedTask<void>(std::current_exception());
    }
}

struct SyncDatabase::State {
    struct TableSlot {
        const SyncTable *table = nullptr;
        QHash<QString, int> columnIndex;
        std::optional<sql::Statement> put;
        std::optional<sql::Statement> remove;
    };

    std::shared_ptr<sql::Connection> connection;
    QHash<QString, TableSlot> tables;
    bool capturing = true;
    // The queue transaction of the SQLite transaction now running, known by the connection's serial.
    quint64 serial = 0;
    bool serialKnown = false;
    qint64 txId = 0;
    qint64 lastTxId = 0;
    ValueNotifier<SyncStatus> status;

    qint64 currentTxId() {
        const quint64 now = connection->transactionSerial();
        if (!serialKnown || serial != now) {
            serial = now;
            serialKnown = true;
            txId = ++lastTxId;
        }
        return txId;
    }
};

namespace {

// The functions the upload triggers call, on any connection to the file: whether this write is captured
// (sync_capturing), the queue transaction it joins (sync_tx_id), and a new change's id (sync_op_id).
void registerTriggerFunctions(sql::Connection &c, sql::ScalarFunction capturing, sql::ScalarFunction txId) {
    c.createFunction(QStringLiteral("sync_capturing"), 0, std::move(capturing), false);
    c.createFunction(
        QStringLiteral("sync_op_id"), 0, [](const std::vector<sql::SqlValue> &) -> sql::SqlValue { return newOpId(); },
        false);
    c.createFunction(QStringLiteral("sync_tx_id"), 0, std::move(txId), false);
}

} // namespace

SyncDatabase::SyncDatabase(QString path, std::vector<SyncTable> schema, const Clock &clock)
    : m_path(std::move(path)), m_schema(std::move(schema)), m_clock(clock), m_state(std::make_shared<State>()) {}

SyncDatabase::~SyncDatabase() { close(); }

QCoro::Task<> SyncDatabase::waitForReady() {
    try {
        if (!isInitialized()) openNow();
        return sql::detail::readyTask();
    } catch (...) {
        return sql::detail::failedTask<void>(std::current_exception());
    }
}

void SyncDatabase::openNow() {
    checkSchemaNames(m_schema);
    std::shared_ptr<sql::Connection> connection(sql::Connection::open(m_path));
    State &state = *m_state;
    std::weak_ptr<State> weak = m_state;
    registerTriggerFunctions(
        *connection,
        [weak](const std::vector<sql::SqlValue> &) -> sql::SqlValue {
            const auto alive = weak.lock();
            return alive && alive->capturing;
        },
        [weak](const std::vector<sql::SqlValue> &) -> sql::SqlValue {
            const auto alive = weak.lock();
            if (!alive || !alive->connection) throw StateError(QStringLiteral("Fila de sincronização indisponível"));
            return alive->currentTxId();
        });

    QHash<QString, State::TableSlot> tables;
    connection->transaction([&] {
        connection->execute(kCreateQueue);
        // A queue laid out before changes had ids: its columns grow, and the changes waiting in it get
        // theirs now, kept from here on.
        if (!connection->selectFirst(QStringLiteral("SELECT 1 FROM pragma_table_info('sync_crud') WHERE name = 'op_id'"))) {
            connection->execute(QStringLiteral("ALTER TABLE sync_crud ADD COLUMN op_id TEXT"));
        }
        connection->execute(QStringLiteral("UPDATE sync_crud SET op_id = sync_op_id() WHERE op_id IS NULL"));
        // A queue laid out before transactions were counted: the transactions waiting in it are counted now.
        if (!connection->selectFirst(QStringLiteral("SELECT 1 FROM pragma_table_info('sync_crud') WHERE name = 'tx_changes'"))) {
            connection->execute(QStringLiteral("ALTER TABLE sync_crud ADD COLUMN tx_changes INTEGER"));
            connection->execute(QStringLiteral(
                "UPDATE sync_crud SET tx_changes = (SELECT count(*) FROM sync_crud c WHERE c.tx_id = sync_crud.tx_id) "
                "WHERE id IN (SELECT min(id) FROM sync_crud GROUP BY tx_id)"));
        }
        connection->execute(QStringLiteral("CREATE INDEX IF NOT EXISTS sync_crud_tx ON sync_crud (tx_id)"));
        connection->execute(QStringLiteral("DROP TRIGGER IF EXISTS sync_crud_count"));
        connection->execute(kCountTrigger);
        connection->execute(kCreateAside);
        for (const auto &table : m_schema) {
            QSet<QString> existing;
            for (const auto &row :
                 connection->select(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table.name})) {
                existing.insert(row.at(0).toText());
            }
            if (existing.isEmpty()) {
                connection->execute(createTableSql(table));
            } else {
                // A file laid out by an older schema gains the new columns; nothing is ever dropped.
                for (const auto &column : table.columns) {
                    if (existing.contains(column.name)) continue;
                    connection->execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                            .arg(sql::quoteIdentifier(table.name), sql::quoteIdentifier(column.name), columnType(column.type)));
                }
            }
            // Triggers are remade at every open, so they always follow the schema of this build.
            for (const char *kind : {"insert", "update", "delete"}) {
                connection->execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + triggerName(kind, table.name));
            }
            for (const auto &sql : triggerSql(table)) connection->execute(sql);

            State::TableSlot slot;
            slot.table = &table;
            QStringList names{QStringLiteral("\"id\"")};
            QStringList marks{QStringLiteral("?")};
            for (int i = 0; i < int(table.columns.size()); ++i) {
                slot.columnIndex.insert(table.columns[size_t(i)].name, i);
                names << sql::quoteIdentifier(table.columns[size_t(i)].name);
                marks << QStringLiteral("?");
            }
            slot.put.emplace(QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)")
                                 .arg(sql::quoteIdentifier(table.name), names.join(QStringLiteral(", ")),
                                      marks.join(QStringLiteral(", "))));
            slot.remove.emplace(QStringLiteral("DELETE FROM %1 WHERE \"id\" = ?").arg(sql::quoteIdentifier(table.name)));
            tables.insert(table.name, std::move(slot));
        }
    });
    const auto last = connection->selectFirst(QStringLiteral("SELECT coalesce(max(tx_id), 0) FROM sync_crud"));
    state.lastTxId = last ? last->at(0).toInt() : 0;
    state.serialKnown = false;
    state.capturing = true;
    state.tables = std::move(tables);
    state.connection = std::move(connection);
}

bool SyncDatabase::isInitialized() const { return m_state->connection && m_state->connection->isOpen(); }

std::shared_ptr<sql::Connection> SyncDatabase::connection() const {
    if (!isInitialized()) throw StateError(QStringLiteral("O banco de dados de sincronização não está aberto"));
    return m_state->connection;
}

QCoro::Task<std::optional<CrudTransaction>> SyncDatabase::nextCrudTransaction() {
    try {
        const auto c = connection();
        const auto first = c->selectFirst(QStringLiteral("SELECT tx_id FROM sync_crud ORDER BY id LIMIT 1"));
        if (!first) return sql::detail::readyTask(std::optional<CrudTransaction>());
        const qint64 txId = first->at(0).toInt();
        auto entries = readQueue(*c, QStringLiteral("WHERE q.tx_id = ?"), {txId});
        return sql::detail::readyTask(std::optional<CrudTransaction>(CrudTransaction(txId, std::move(entries), c)));
    } catch (...) {
        return sql::detail::failedTask<std::optional<CrudTransaction>>(std::current_exception());
    }
}

QCoro::Task<bool> SyncDatabase::hasPendingUploads() {
    try {
        const auto c = connection();
        const bool pending = c->selectFirst(QStringLiteral("SELECT 1 FROM sync_crud LIMIT 1")).has_value();
        return sql::detail::readyTask(pending);
    } catch (...) {
        return sql::detail::failedTask<bool>(std::current_exception());
    }
}

namespace {

// The file's bytes and its WAL's, for the page reader. The file is mapped, not read, when it can be.
std::vector<QueuedChange> readPagesOf(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray wal;
    if (QFile walFile(path + QStringLiteral("-wal")); walFile.open(QIODevice::ReadOnly)) wal = walFile.readAll();
    if (uchar *mapped = file.map(0, file.size())) {
        auto changes = readQueueFromPages(QByteArrayView(mapped, file.size()), wal);
        file.unmap(mapped);
        return changes;
    }
    return readQueueFromPages(file.readAll(), wal);
}

} // namespace

SalvagedQueue SyncDatabase::salvageQueue(const QString &path) {
    SalvagedQueue salvaged;
    try {
        sql::Connection::Options options;
        options.walJournal = false;
        options.synchronousFull = false;
        const auto c = sql::Connection::open(path, options);
        QSet<QString> columns;
        for (const auto &row : c->select(QStringLiteral("SELECT name FROM pragma_table_info('sync_crud')"))) {
            columns.insert(row.at(0).toText());
        }
        if (columns.isEmpty()) {
            // No queue in a schema SQLite reads whole: there is none to salvage. A schema it can't read
            // whole fails before this.
            return salvaged;
        }
        // A queue laid out before changes had ids, or before transactions were counted, gives none.
        const QString sql = QStringLiteral("SELECT id, tx_id, op, table_name, row_id, data, %1, %2 FROM sync_crud ORDER BY id")
                                .arg(columns.contains(QStringLiteral("op_id")) ? QStringLiteral("op_id") : QStringLiteral("NULL"),
                                     columns.contains(QStringLiteral("tx_changes")) ? QStringLiteral("tx_changes")
                                                                                     : QStringLiteral("NULL"));
        for (const auto &row : c->select(sql)) {
            QueuedChange change;
            change.clientId = row.at(0).toInt();
            change.transactionId = row.at(1).toInt();
            change.op = row.at(2).toText();
            change.table = row.at(3).toText();
            change.rowId = row.at(4).toText();
            if (!row.at(5).isNull()) change.data = row.at(5).toText();
            if (!row.at(6).isNull()) change.opId = row.at(6).toText();
            if (!row.at(7).isNull()) change.transactionChanges = row.at(7).toInt();
            salvaged.changes.push_back(std::move(change));
        }
        salvaged.readWhole = true;
        return salvaged;
    } catch (const sql::SqlError &e) {
        LogService::w(QStringLiteral("(SYNC) Fila de envio danificada, lida das páginas do arquivo: ") + errorLogText(e));
    }
    // SQLite can't walk the schema or the queue's tree: the queue's rows are looked for on every page.
    salvaged.changes = readPagesOf(path);
    salvaged.readWhole = false;
    return salvaged;
}

QCoro::Task<> SyncDatabase::requeue(std::vector<QueuedChange> changes) {
    try {
        const auto c = connection();
        State &state = *m_state;
        c->transaction([&] {
            QHash<qint64, qint64> transactions;
            for (const QueuedChange &change : changes) {
                auto it = transactions.find(change.transactionId);
                if (it == transactions.end()) it = transactions.insert(change.transactionId, ++state.lastTxId);
                sql::SqlValue data;
                if (change.data) data = *change.data;
                // A salvaged change keeps its id: it may have reached the back office already.
                const QString opId = change.opId.value_or(newOpId());
                c->execute(QStringLiteral("INSERT INTO sync_crud (tx_id, op, table_name, row_id, data, op_id) "
                                          "VALUES (?, ?, ?, ?, ?, ?)"),
                           {*it, change.op, change.table, change.rowId, data, opId});
            }
        });
        // The next program write starts a queue transaction of its own after these.
        state.serialKnown = false;
        return sql::detail::readyTask();
    } catch (...) {
        return sql::detail::failedTask<void>(std::current_exception());
    }
}

QCoro::Task<> SyncDatabase::keepAside(std::vector<QueuedChange> changes) {
    try {
        const auto c = connection();
        const QString now = m_clock.now().toUTC().toString(Qt::ISODateWithMs);
        c->transaction([&] {
            for (const QueuedChange &change : changes) {
                sql::SqlValue data;
                if (change.data) data = *change.data;
                sql::SqlValue opId;
                if (change.opId) opId = *change.opId;
                sql::SqlValue count;
                if (change.transactionChanges) count = *change.transactionChanges;
                c->execute(QStringLiteral("INSERT INTO sync_crud_aside (kept_at, tx_id, op, table_name, row_id, data, "
                                          "op_id, tx_changes) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                           {now, change.transactionId, change.op, change.table, change.rowId, data, opId, count});
            }
        });
        return sql::detail::readyTask();
    } catch (...) {
        return sql::detail::failedTask<void>(std::current_exception());
    }
}

QCoro::Task<> SyncDatabase::applyDownload(std::vector<DownloadedChange> changes) {
    try {
        writeDownload(std::move(changes));
        markDownloadApplied();
        return sql::detail::readyTask();
    } catch (...) {
        return sql::detail::failedTask<void>(std::current_exception());
    }
}

std::shared_ptr<sql::Connection> SyncDatabase::openDownloadConnection() const {
    if (!isInitialized()) throw StateError(QStringLiteral("O banco de dados de sincronização não está aberto"));
    sql::Connection::Options options;
    // A power cut loses at most the last batches, which come down again from the bucket positions committed
    // with them; the next commit made with the full setting (a sale) syncs the log with them.
    options.synchronousFull = false;
    options.announcesChanges = false;
    std::shared_ptr<sql::Connection> c(sql::Connection::open(m_path, options));
    c->execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
    // On this connection nothing is ever captured.
    registerTriggerFunctions(
        *c, [](const std::vector<sql::SqlValue> &) -> sql::SqlValue { return false; },
        [](const std::vector<sql::SqlValue> &) -> sql::SqlValue {
            throw StateError(QStringLiteral("Alteração local gravada pela conexão do download"));
        });
    return c;
}

void SyncDatabase::writeDownload(std::vector<DownloadedChange> changes) {
    const auto c = connection();
    State &state = *m_state;
    state.capturing = false;
    const auto captureAgain = qScopeGuard([&state] { state.capturing = true; });
    writeDownloadOn(*c, std::move(changes));
}

void SyncDatabase::writeDownloadOn(sql::Connection &c, std::vector<DownloadedChange> changes) const {
    const State &state = *m_state;
    QSet<QString> skipped;
    // Where a download's columns go, worked out when a table's rows change their column order: the
    // rows of one table nearly always come with the same columns in the same order.
    struct ColumnPlan {
        const State::TableSlot *slot = nullptr;
        std::vector<QString> columns;
        std::vector<int> positions;
    };
    std::vector<ColumnPlan> plans;
    const auto planFor = [&](const State::TableSlot &slot, const DownloadedChange &change) -> const ColumnPlan & {
        const auto sameColumns = [&change](const ColumnPlan &plan) {
            if (plan.columns.size() != change.data.size()) return false;
            for (size_t i = 0; i < plan.columns.size(); ++i) {
                const QString &a = plan.columns[i];
                const QString &b = change.data[i].first;
                if (a.constData() != b.constData() && a != b) return false;
            }
            return true;
        };
        for (const ColumnPlan &plan : plans) {
            if (plan.slot == &slot && sameColumns(plan)) return plan;
        }
        ColumnPlan plan{&slot, {}, {}};
        for (const auto &[column, value] : change.data) {
            const int index = slot.columnIndex.value(column, -1);
            if (index < 0 && column != QLatin1String("id")) skipped.insert(change.table + u'.' + column);
            plan.columns.push_back(column);
            plan.positions.push_back(index);
        }
        // The newest first: it is the one the next row most likely has.
        plans.insert(plans.begin(), std::move(plan));
        return plans.front();
    };
    const auto write = [&] {
        sql::SqlParams params;
        const State::TableSlot *slot = nullptr;
        const QString *slotName = nullptr;
        for (auto &change : changes) {
            // The rows of one table come together: its slot is looked up once per run of them.
            if (!slotName || change.table != *slotName) {
                const auto found = state.tables.constFind(change.table);
                slot = found == state.tables.cend() ? nullptr : &*found;
                slotName = &change.table;
            }
            if (!slot) {
                skipped.insert(change.table);
                continue;
            }
            if (change.kind == DownloadedChange::Kind::Remove) {
                c.execute(*slot->remove, {change.id});
                continue;
            }
            const ColumnPlan &plan = planFor(*slot, change);
            params.assign(slot->table->columns.size() + 1, sql::SqlValue());
            params[0] = std::move(change.id);
            for (size_t i = 0; i < change.data.size(); ++i) {
                const int index = plan.positions[i];
                if (index >= 0) params[size_t(index) + 1] = std::move(change.data[i].second);
            }
            c.execute(*slot->put, params);
        }
    };
    // Inside the caller's transaction no savepoint of its own: SQLite would copy every page the rows
    // touch into a statement journal, a file once it outgrows memory, only for a rollback that the
    // caller's own transaction does anyway.
    if (c.inTransaction()) {
        write();
    } else {
        c.transaction(write);
    }
    if (!skipped.isEmpty()) {
        QStringList names(skipped.begin(), skipped.end());
        names.sort();
        LogService::w(QStringLiteral("(SYNC) Ignorados no download, fora do esquema: ") + names.join(QStringLiteral(", ")));
    }
}

void SyncDatabase::markDownloadApplied() {
    SyncStatus next = m_state->status.value();
    next.hasSynced = true;
    next.lastSyncedAt = m_clock.now();
    next.downloadError.clear();
    m_state->status.setValue(std::move(next));
}

const ValueNotifier<SyncStatus> &SyncDatabase::status() const { return m_state->status; }

void SyncDatabase::updateStatus(const std::function<void(SyncStatus &)> &change) {
    SyncStatus next = m_state->status.value();
    change(next);
    m_state->status.setValue(std::move(next));
}

void SyncDatabase::close() noexcept {
    if (m_state->connection) m_state->connection->close();
    m_state->connection.reset();
}

} // namespace pdv
