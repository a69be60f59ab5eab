#include "shared/sql/connection.h"

#include "shared/log/log_service.h"
#include "shared/sql/search_fold.h"
#include "shared/sql/sql_error.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <string_view>

namespace pdv::sql {

namespace {

std::atomic<quint64> nextStatementKey{1};

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx"))) void zeroUpperVectorHalves() { __builtin_ia32_vzeroupper(); }

const bool hasAvx = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
}();
#endif

/// Qt's string hash leaves the upper halves of the vector registers dirty on AVX-512 machines, and every
/// SSE instruction SQLite runs afterwards pays for it until something clears them: a step can take three
/// times as long. Called before each step; it costs about a cycle.
inline void clearUpperVectorState() {
#if defined(__x86_64__) && defined(__GNUC__)
    if (hasAvx) zeroUpperVectorHalves();
#endif
}

} // namespace

Statement::Statement(QString sql) : m_sql(std::move(sql)), m_key(nextStatementKey.fetch_add(1)) {}

struct Connection::Notifier {
    StreamController<QSet<QString>> controller{Delivery::Sync, QStringLiteral("DB CHANGES")};
    QSet<QString> outgoing;
    bool posted = false;
};

namespace {

QString sqliteText(sqlite3 *db, int code) {
    if (db) return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(code));
}

// The text the last failing user function gave SQLite: when a statement fails with it, the reason is the
// program's own (Portuguese) and may be shown as it is.
thread_local QByteArray lastFunctionError;

} // namespace

std::unique_ptr<Connection> Connection::open(const QString &path, const Options &options) {
    sqlite3 *db = nullptr;
    const QByteArray file = path.toUtf8();
    // A connection is used on one thread at a time: SQLite's own lock around every call (two per column
    // read) is left out.
    const int code = sqlite3_open_v2(file.constData(), &db,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        const int extended = db ? sqlite3_extended_errcode(db) : code;
        const QString text = sqliteText(db, code);
        const int system = db ? sqlite3_system_errno(db) : 0;
        sqlite3_close_v2(db);
        SqlError error(extended, text, QStringLiteral("Falha ao abrir o banco de dados %1").arg(path));
        error.setSystemError(system);
        throw error;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_busy_timeout(db, options.busyTimeoutMs);
    std::unique_ptr<Connection> connection(new Connection(db, path));
    if (!options.announcesChanges) sqlite3_update_hook(db, nullptr, nullptr);
    // Searches fold case and accents in the query itself.
    registerSearchFold(db);
    if (options.walJournal) (void)connection->select(QStringLiteral("PRAGMA journal_mode = WAL"));
    if (options.synchronousFull) connection->execute(QStringLiteral("PRAGMA synchronous = FULL"));
    return connection;
}

Connection::Connection(sqlite3 *db, QString path)
    : m_db(db), m_path(std::move(path)), m_notifier(std::make_shared<Notifier>()) {
    sqlite3_set_authorizer(m_db, &Connection::authorize, this);
    sqlite3_update_hook(m_db, &Connection::onUpdate, this);
    sqlite3_rollback_hook(m_db, &Connection::onRollback, this);
    sqlite3_commit_hook(m_db, &Connection::onCommit, this);
}

Connection::~Connection() { close(); }

void Connection::close() noexcept {
    if (!m_db) return;
    for (auto &cached : m_cache) sqlite3_finalize(cached.statement);
    m_cache.clear();
    for (auto &[key, cached] : m_keyed) sqlite3_finalize(cached.statement);
    m_keyed.clear();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    clearPending();
}

namespace {

// The statement's text goes to the log only.
[[noreturn]] void throwSqlError(sqlite3 *db, int code, const QString &context, const QString &statement) {
    int extended = db ? sqlite3_extended_errcode(db) : code;
    if (!extended) extended = code;
    const QString text = sqliteText(db, code);
    const bool ownText = extended == SQLITE_CONSTRAINT_TRIGGER
                         || (!lastFunctionError.isEmpty() && text.toUtf8() == lastFunctionError);
    lastFunctionError.clear();
    SqlError error(extended, text, context, statement, ownText);
    if (db) error.setSystemError(sqlite3_system_errno(db));
    throw error;
}

} // namespace

void Connection::fail(int code, const QString &context) const { throwSqlError(m_db, code, context, {}); }

namespace {

std::shared_ptr<const QStringList> columnNames(sqlite3_stmt *statement) {
    auto names = std::make_shared<QStringList>();
    const int count = sqlite3_column_count(statement);
    names->reserve(count);
    for (int i = 0; i < count; ++i) names->append(QString::fromUtf8(sqlite3_column_name(statement, i)));
    return names;
}

int reprepareCount(sqlite3_stmt *statement) { return sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_REPREPARE, 0); }

} // namespace

namespace {

/// CREATE, DROP or ALTER: a schema's statements run once when a file is set up. Kept prepared, the
/// hundreds of them (tables, indexes, the sync triggers) held their programs for the life of the connection.
bool isSchemaChange(sqlite3_stmt *statement) {
    const char *text = sqlite3_sql(statement);
    if (!text) return false;
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
    for (const char *verb : {"CREATE", "DROP", "ALTER"}) {
        if (sqlite3_strnicmp(text, verb, int(std::strlen(verb))) == 0) return true;
    }
    return false;
}

} // namespace

Connection::Cached Connection::acquire(const QString &sql, quint64 key) {
    if (!m_db) throw StateError(QStringLiteral("A conexão com o banco de dados está fechada"));
    // Taken out of the cache while in use, so that a statement run from inside another (a user
    // function, a listener) gets its own copy.
    if (key != 0) {
        if (auto it = m_keyed.find(key); it != m_keyed.end()) {
            Cached cached = std::move(it->second);
            m_keyed.erase(it);
            ++m_running;
            return cached;
        }
    } else if (auto it = m_cache.find(sql); it != m_cache.end()) {
        Cached cached = it.value();
        m_cache.erase(it);
        ++m_running;
        return cached;
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    const char *tail = nullptr;
    const int code =
        sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &statement, &tail);
    if (code != SQLITE_OK) throwSqlError(m_db, code, QStringLiteral("Falha ao preparar um comando do banco de dados"), sql);
    if (!statement) {
        throw SqlError(SQLITE_MISUSE, QStringLiteral("comando vazio"),
                       QStringLiteral("Falha ao preparar um comando do banco de dados"), sql, true);
    }
    if (tail && QByteArray(tail).trimmed().size() > 0) {
        sqlite3_finalize(statement);
        throw SqlError(SQLITE_MISUSE, QStringLiteral("mais de um comando no texto"),
                       QStringLiteral("Falha ao preparar um comando do banco de dados"), sql, true);
    }
    Cached cached{statement, columnNames(statement), reprepareCount(statement)};
    ++m_running;
    return cached;
}

void Connection::release(const QString &sql, quint64 key, Cached cached) {
    // Reset and cleared also after an error, so that the next run never sees this one's values.
    sqlite3_reset(cached.statement);
    sqlite3_clear_bindings(cached.statement);
    --m_running;
    if (!m_db) {
        sqlite3_finalize(cached.statement);
        return;
    }
    if (key != 0) {
        if (!m_keyed.try_emplace(key, cached).second) sqlite3_finalize(cached.statement);
        return;
    }
    if (isSchemaChange(cached.statement) || m_cache.contains(sql)) {
        sqlite3_finalize(cached.statement);
        return;
    }
    m_cache.insert(sql, std::move(cached));
}

void Connection::toUtf8(const QString &text, std::string &out) {
    const qsizetype n = text.size();
    const char16_t *in = reinterpret_cast<const char16_t *>(text.constData());
    out.resize(size_t(n) * 3);
    char *w = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = in[i];
        if (c < 0x80) {
            *w++ = char(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (in[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;   // a lone surrogate, as Qt's own conversion writes it
        }
        if (c < 0x800) {
            *w++ = char(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *w++ = char(0xE0 | (c >> 12));
            *w++ = char(0x80 | ((c >> 6) & 0x3F));
        } else {
            *w++ = char(0xF0 | (c >> 18));
            *w++ = char(0x80 | ((c >> 12) & 0x3F));
            *w++ = char(0x80 | ((c >> 6) & 0x3F));
        }
        *w++ = char(0x80 | (c & 0x3F));
    }
    out.resize(size_t(w - out.data()));
}

void Connection::bind(sqlite3_stmt *statement, const QString &sql, const SqlParams &params) {
    const int expected = sqlite3_bind_parameter_count(statement);
    if (expected != int(params.size())) {
        throw SqlError(SQLITE_RANGE, QStringLiteral("%1 valores para %2 parâmetros").arg(params.size()).arg(expected),
                       QStringLiteral("Falha ao ligar os valores de um comando do banco de dados"), sql, true);
    }
    // The texts' buffers of this statement: one set per statement running at once (a statement run from a
    // listener or a user function while another steps binds into its own), all laid out before the first
    // is bound, so that none moves while SQLite points at it.
    const size_t level = size_t(std::max(0, m_running - 1));
    if (m_bindTexts.size() <= level) m_bindTexts.resize(level + 1);
    std::vector<std::string> &texts = m_bindTexts[level];
    if (texts.size() < params.size()) texts.resize(params.size());
    for (int i = 0; i < expected; ++i) {
        const SqlValue &value = params[size_t(i)];
        int code = SQLITE_OK;
        std::visit(
            [&](const auto &v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::monostate>) {
                    code = sqlite3_bind_null(statement, i + 1);
                } else if constexpr (std::is_same_v<V, qint64>) {
                    code = sqlite3_bind_int64(statement, i + 1, v);
                } else if constexpr (std::is_same_v<V, double>) {
                    code = sqlite3_bind_double(statement, i + 1, v);
                } else if constexpr (std::is_same_v<V, QString>) {
                    // Bound where it lies: the statement is reset and its bindings cleared (release) before
                    // the next bind can touch the buffer, so SQLite needs no copy of its own.
                    std::string &utf8 = texts[size_t(i)];
                    toUtf8(v, utf8);
                    code = sqlite3_bind_text64(statement, i + 1, utf8.data(), sqlite3_uint64(utf8.size()),
                                               SQLITE_STATIC, SQLITE_UTF8);
                } else {
                    code = sqlite3_bind_blob64(statement, i + 1, v.constData(), sqlite3_uint64(v.size()),
                                               SQLITE_TRANSIENT);
                }
            },
            value.raw());
        if (code != SQLITE_OK) throwSqlError(m_db, code, QStringLiteral("Falha ao ligar o valor %1 de um comando do banco de dados").arg(i + 1), sql);
    }
}

namespace {

/// The short texts read in one column of a run. Company ids, units, sync times repeat row after row, and a
/// product's group id is one of a few dozen: a repeat shares the string already made instead of converting
/// and allocating it again. The first rows look only at the last text; past them the column keeps a small
/// table of the texts it has seen, and a column whose texts seldom repeat (ids, names) stops looking.
class RepeatedText {
public:
    static constexpr int kLongest = 64;

    SqlValue read(const char *text, int size) {
        if (size > kLongest || m_off) return SqlValue(QString::fromUtf8(text, size));
        const std::string_view bytes(text, size_t(size));
        ++m_reads;
        if (m_last && m_last->bytes == bytes) return repeat(*m_last);
        if (m_reads > kWatched && m_repeats * 4 < m_reads) {
            // Seldom repeated: every later text of the column is converted without a look.
            m_off = true;
            m_seen.clear();
            return SqlValue(QString::fromUtf8(text, size));
        }
        if (m_reads <= kFirstRows) return SqlValue(remember(m_first, bytes).text);
        if (m_seen.empty()) m_seen.resize(kSlots);
        for (std::size_t at = std::hash<std::string_view>{}(bytes) & (kSlots - 1);; at = (at + 1) & (kSlots - 1)) {
            Seen &seen = m_seen[at];
            if (!seen.known) {
                // Full enough that a probe would grow long: the text is made but not kept.
                if (m_kept == kKept) return SqlValue(QString::fromUtf8(text, size));
                ++m_kept;
                return SqlValue(remember(seen, bytes).text);
            }
            if (seen.bytes == bytes) return repeat(seen);
        }
    }

private:
    // Short runs (a page, a sale's lines) never pay for the table.
    static constexpr int kFirstRows = 32;
    static constexpr int kWatched = 256;
    static constexpr std::size_t kSlots = 128;
    static constexpr int kKept = 96;
    struct Seen {
        std::string bytes;
        QString text;
        bool known = false;
    };

    SqlValue repeat(const Seen &seen) {
        ++m_repeats;
        m_last = &seen;
        return SqlValue(seen.text);
    }
    const Seen &remember(Seen &seen, std::string_view bytes) {
        seen.bytes.assign(bytes);
        seen.text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        seen.known = true;
        m_last = &seen;
        return seen;
    }

    Seen m_first;
    std::vector<Seen> m_seen;
    const Seen *m_last = nullptr;
    int m_reads = 0;
    int m_repeats = 0;
    int m_kept = 0;
    bool m_off = false;
};

SqlValue readText(sqlite3_value *value, RepeatedText &seen) {
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return seen.read(text, sqlite3_value_bytes(value));
}

// The column's value taken once and read through it: each sqlite3_column_* call looks the column up again.
SqlValue readColumn(sqlite3_stmt *statement, int column, RepeatedText &last) {
    sqlite3_value *value = sqlite3_column_value(statement, column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return SqlValue(qint64(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return SqlValue(sqlite3_value_double(value));
    case SQLITE_TEXT:
        return readText(value, last);
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_value_blob(value));
        return SqlValue(QByteArray(data, sqlite3_value_bytes(value)));
    }
    default:
        return {};
    }
}

} // namespace

void Connection::eachWith(const QString &sql, quint64 key, const SqlParams &params, const RowSink &onRow) {
    Cached cached = acquire(sql, key);
    try {
        bind(cached.statement, sql, params);
        bool first = true;
        int columns = int(cached.names->size());
        // One row object for the whole run: a sink that only reads it leaves its storage for the next row.
        SqlRow row;
        std::vector<RepeatedText> repeated(static_cast<size_t>(columns));
        for (;;) {
            clearUpperVectorState();
            const int code = sqlite3_step(cached.statement);
            if (first) {
                first = false;
                // A schema change since the names were read made SQLite prepare the text again: its
                // columns may be others now.
                if (const int now = reprepareCount(cached.statement); now != cached.reprepares) {
                    cached.names = columnNames(cached.statement);
                    cached.reprepares = now;
                    columns = int(cached.names->size());
                    repeated.assign(size_t(columns), RepeatedText{});
                }
            }
            if (code == SQLITE_DONE) break;
            if (code != SQLITE_ROW) throwSqlError(m_db, code, QStringLiteral("Falha ao executar um comando do banco de dados"), sql);
            std::vector<SqlValue> &values = row.refill(cached.names);
            values.reserve(size_t(columns));
            for (int i = 0; i < columns; ++i) values.push_back(readColumn(cached.statement, i, repeated[size_t(i)]));
            onRow(std::move(row));
        }
    } catch (...) {
        release(sql, key, std::move(cached));
        afterStatement();
        throw;
    }
    release(sql, key, std::move(cached));
    afterStatement();
}

std::vector<SqlRow> Connection::selectWith(const QString &sql, quint64 key, const SqlParams &params) {
    std::vector<SqlRow> rows;
    eachWith(sql, key, params, [&rows](SqlRow &&row) { rows.push_back(std::move(row)); });
    return rows;
}

void Connection::selectEach(const Statement &statement, const SqlParams &params, const RowSink &onRow) {
    eachWith(statement.sql(), statement.key(), params, onRow);
}

std::vector<SqlRow> Connection::select(const QString &sql, const SqlParams &params) {
    return selectWith(sql, 0, params);
}

std::vector<SqlRow> Connection::select(const Statement &statement, const SqlParams &params) {
    return selectWith(statement.sql(), statement.key(), params);
}

std::optional<SqlRow> Connection::selectFirst(const QString &sql, const SqlParams &params) {
    auto rows = select(sql, params);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

std::optional<SqlRow> Connection::selectFirst(const Statement &statement, const SqlParams &params) {
    auto rows = select(statement, params);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

qint64 Connection::executeWith(const QString &sql, quint64 key, const SqlParams &params) {
    Cached cached = acquire(sql, key);
    try {
        bind(cached.statement, sql, params);
        int code = SQLITE_ROW;
        while (code == SQLITE_ROW) {
            clearUpperVectorState();
            code = sqlite3_step(cached.statement);
        }
        if (code != SQLITE_DONE) throwSqlError(m_db, code, QStringLiteral("Falha ao executar um comando do banco de dados"), sql);
    } catch (...) {
        release(sql, key, std::move(cached));
        afterStatement();
        throw;
    }
    release(sql, key, std::move(cached));
    const qint64 changed = sqlite3_changes64(m_db);
    afterStatement();
    return changed;
}

qint64 Connection::execute(const QString &sql, const SqlParams &params) { return executeWith(sql, 0, params); }

qint64 Connection::execute(const Statement &statement, const SqlParams &params) {
    return executeWith(statement.sql(), statement.key(), params);
}

void Connection::executeBatch(const QString &sql, const std::vector<SqlParams> &paramSets) {
    transaction([&] {
        for (const auto &params : paramSets) execute(sql, params);
    });
}

void Connection::executeScript(const QString &sql) {
    if (!m_db) throw StateError(QStringLiteral("A conexão com o banco de dados está fechada"));
    char *error = nullptr;
    const int code = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    const QString text = error ? QString::fromUtf8(error) : QString();
    sqlite3_free(error);
    afterStatement();
    if (code != SQLITE_OK) throw SqlError(sqlite3_extended_errcode(m_db), text, QStringLiteral("Falha no script do banco de dados"));
}

qint64 Connection::lastInsertRowId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }

int Connection::userVersion() {
    const auto row = selectFirst(QStringLiteral("PRAGMA user_version;"));
    return row ? int(row->at(0).toInt()) : 0;
}

void Connection::setUserVersion(int version) {
    // A pragma takes no bound value; the text is made from an integer only.
    execute(QStringLiteral("PRAGMA user_version = %1;").arg(version));
}

bool Connection::inTransaction() const { return m_db && sqlite3_get_autocommit(m_db) == 0; }

Connection::TransactionScope::TransactionScope(Connection &connection) : m_connection(connection) {
    if (m_connection.m_depth == 0) {
        // IMMEDIATE takes the write lock now, so the commit can't fail for a lock taken meanwhile.
        m_connection.execute(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        m_savepoint = QStringLiteral("pdv_sp%1").arg(++m_connection.m_savepointCounter);
        m_pendingBefore = m_connection.m_pending;
        m_connection.execute(QStringLiteral("SAVEPOINT ") + m_savepoint);
    }
    ++m_connection.m_depth;
}

void Connection::TransactionScope::commit() {
    --m_connection.m_depth;
    m_done = true;
    try {
        if (m_savepoint.isEmpty()) {
            m_connection.execute(QStringLiteral("COMMIT"));
        } else {
            m_connection.execute(QStringLiteral("RELEASE ") + m_savepoint);
        }
    } catch (...) {
        m_done = false;
        ++m_connection.m_depth;
        throw;
    }
}

Connection::TransactionScope::~TransactionScope() {
    if (m_done) return;
    --m_connection.m_depth;
    try {
        if (m_savepoint.isEmpty()) {
            if (m_connection.inTransaction()) m_connection.execute(QStringLiteral("ROLLBACK"));
        } else {
            m_connection.execute(QStringLiteral("ROLLBACK TO ") + m_savepoint);
            m_connection.execute(QStringLiteral("RELEASE ") + m_savepoint);
            m_connection.clearPending();
            for (const int index : m_pendingBefore) m_connection.markPending(m_connection.m_tableNames[size_t(index)].utf8.constData());
        }
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(DB) Falha ao desfazer a transação"), e);
    }
}

void Connection::afterStatement() {
    if (m_pending.empty() || !m_db || sqlite3_get_autocommit(m_db) == 0) return;
    // Back in autocommit mode with changes recorded: their transaction has committed.
    m_notifier->outgoing.unite(pendingTables());
    clearPending();
    postAnnouncement();
}

void Connection::announce(const QSet<QString> &tables) {
    if (tables.isEmpty()) return;
    m_notifier->outgoing.unite(tables);
    postAnnouncement();
}

void Connection::postAnnouncement() {
    Notifier &notifier = *m_notifier;
    if (notifier.posted) return;
    notifier.posted = true;
    std::weak_ptr<Notifier> weak = m_notifier;
    detail::postToEventLoop([weak] {
        auto alive = weak.lock();
        if (!alive) return;
        alive->posted = false;
        QSet<QString> tables = std::exchange(alive->outgoing, {});
        alive->controller.add(std::move(tables));
    });
}

Stream<QSet<QString>> Connection::tableUpdates() const { return m_notifier->controller.stream(); }

int Connection::authorize(void *self, int action, const char *table, const char *, const char *, const char *) {
    auto &connection = *static_cast<Connection *>(self);
    // DROP TABLE asks for its table's DELETE right after the drop itself; declining that would skip the drop.
    // A virtual table's drop (a full-text index) asks the same.
    if (action == SQLITE_DROP_TABLE || action == SQLITE_DROP_TEMP_TABLE || action == SQLITE_DROP_VTABLE) {
        connection.m_droppingTable = QString::fromUtf8(table);
        return SQLITE_OK;
    }
    if (action != SQLITE_DELETE || !table || qstrncmp(table, "sqlite_", 7) == 0) return SQLITE_OK;
    if (!connection.m_droppingTable.isEmpty() && connection.m_droppingTable == QString::fromUtf8(table)) {
        connection.m_droppingTable.clear();
        return SQLITE_OK;
    }
    // SQLite skips the update hook for a DELETE without WHERE (it truncates the table). Declining the
    // truncation makes it delete row by row, so the change is announced like any other.
    return SQLITE_IGNORE;
}

void Connection::markPending(const char *table) {
    // Called for every row changed: the name is compared as SQLite gives it, and converted and hashed
    // only when the commit is announced.
    int index = m_lastTable;
    if (index < 0 || std::strcmp(m_tableNames[size_t(index)].utf8.constData(), table) != 0) {
        index = -1;
        for (size_t i = 0; i < m_tableNames.size(); ++i) {
            if (std::strcmp(m_tableNames[i].utf8.constData(), table) == 0) {
                index = int(i);
                break;
            }
        }
        if (index < 0) {
            index = int(m_tableNames.size());
            m_tableNames.push_back({QByteArray(table), QString::fromUtf8(table), false});
        }
        m_lastTable = index;
    }
    TableName &name = m_tableNames[size_t(index)];
    if (name.pending) return;
    name.pending = true;
    m_pending.push_back(index);
}

void Connection::clearPending() {
    for (const int index : m_pending) m_tableNames[size_t(index)].pending = false;
    m_pending.clear();
}

QSet<QString> Connection::pendingTables() const {
    QSet<QString> tables;
    tables.reserve(qsizetype(m_pending.size()));
    for (const int index : m_pending) tables.insert(m_tableNames[size_t(index)].name);
    return tables;
}

void Connection::onUpdate(void *self, int, const char *, const char *table, long long) {
    static_cast<Connection *>(self)->markPending(table);
}

void Connection::onRollback(void *self) {
    auto &connection = *static_cast<Connection *>(self);
    connection.clearPending();
    ++connection.m_transactionSerial;
}

int Connection::onCommit(void *self) {
    ++static_cast<Connection *>(self)->m_transactionSerial;
    return 0; // let the commit go on
}

namespace {

void callFunction(sqlite3_context *context, int count, sqlite3_value **values) {
    const auto &function = *static_cast<ScalarFunction *>(sqlite3_user_data(context));
    std::vector<SqlValue> arguments;
    arguments.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        sqlite3_value *value = values[i];
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            arguments.emplace_back(qint64(sqlite3_value_int64(value)));
            break;
        case SQLITE_FLOAT:
            arguments.emplace_back(sqlite3_value_double(value));
            break;
        case SQLITE_TEXT:
            arguments.emplace_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                                                     sqlite3_value_bytes(value)));
            break;
        case SQLITE_BLOB:
            arguments.emplace_back(
                QByteArray(static_cast<const char *>(sqlite3_value_blob(value)), sqlite3_value_bytes(value)));
            break;
        default:
            arguments.emplace_back();
            break;
        }
    }
    try {
        const SqlValue result = function(arguments);
        std::visit(
            [&](const auto &v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::monostate>) {
                    sqlite3_result_null(context);
                } else if constexpr (std::is_same_v<V, qint64>) {
                    sqlite3_result_int64(context, v);
                } else if constexpr (std::is_same_v<V, double>) {
                    sqlite3_result_double(context, v);
                } else if constexpr (std::is_same_v<V, QString>) {
                    const QByteArray utf8 = v.toUtf8();
                    sqlite3_result_text64(context, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                                          SQLITE_UTF8);
                } else {
                    sqlite3_result_blob64(context, v.constData(), sqlite3_uint64(v.size()), SQLITE_TRANSIENT);
                }
            },
            result.raw());
    } catch (const std::exception &e) {
        lastFunctionError = e.what();
        sqlite3_result_error(context, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(context, "erro desconhecido", -1);
    }
}

void destroyFunction(void *function) { delete static_cast<ScalarFunction *>(function); }

} // namespace

void Connection::createFunction(const QString &name, int argumentCount, ScalarFunction function, bool deterministic) {
    if (!m_db) throw StateError(QStringLiteral("A conexão com o banco de dados está fechada"));
    auto *owned = new ScalarFunction(std::move(function));
    const int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0);
    const int code = sqlite3_create_function_v2(m_db, name.toUtf8().constData(), argumentCount, flags, owned,
                                                &callFunction, nullptr, nullptr, &destroyFunction);
    // On failure SQLite has already called destroyFunction.
    if (code != SQLITE_OK) fail(code, QStringLiteral("Falha ao criar a função %1").arg(name));
}

namespace {

// A connection for one job off the thread that owns the file's main connection: it never creates the file
// and, were it the last one to close, leaves the log to the file's owner instead of deleting it.
std::unique_ptr<sqlite3, int (*)(sqlite3 *)> openAside(const QString &path) {
    sqlite3 *raw = nullptr;
    const QByteArray file = path.toUtf8();
    const int opened = sqlite3_open_v2(file.constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3 *)> db(raw, &sqlite3_close_v2);
    if (opened != SQLITE_OK) throwSqlError(db.get(), opened, QStringLiteral("Falha ao abrir o banco de dados %1").arg(path), {});
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_busy_timeout(db.get(), Connection::Options{}.busyTimeoutMs);
    int persist = 1;
    (void)sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    return db;
}

} // namespace

int checkpointWalFile(const QString &path) {
    const auto db = openAside(path);
    // Until it reads the file, a new connection doesn't know the file keeps a log.
    const int read = sqlite3_exec(db.get(), "PRAGMA schema_version", nullptr, nullptr, nullptr);
    if (read != SQLITE_OK) throwSqlError(db.get(), read, QStringLiteral("Falha ao ler o banco de dados %1").arg(path), {});
    int logPages = 0;
    const int code = sqlite3_wal_checkpoint_v2(db.get(), "main", SQLITE_CHECKPOINT_PASSIVE, &logPages, nullptr);
    if (code != SQLITE_OK) throwSqlError(db.get(), code, QStringLiteral("Falha ao gravar o log do banco no arquivo"), {});
    return std::max(logPages, 0);
}

void executeOnOwnConnection(const QString &path, const QString &sql) {
    const auto db = openAside(path);
    const QByteArray text = sql.toUtf8();
    const int code = sqlite3_exec(db.get(), text.constData(), nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) throwSqlError(db.get(), code, QStringLiteral("Falha ao executar no banco de dados"), sql);
}

} // namespace pdv::sql
