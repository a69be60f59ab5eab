#pragma once

#include "shared/async/stream.h"
#include "shared/sql/sql_value.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pdv::sql {

/// SQL text of the program that runs again and again. The connection keeps its prepared statement under
/// a number given when the text is made, so running it neither hashes nor converts the text. Make one
/// per call site (a static, or a member of what runs it), never one per run.
class Statement {
public:
    explicit Statement(QString sql);

    [[nodiscard]] const QString &sql() const { return m_sql; }
    [[nodiscard]] quint64 key() const { return m_key; }

private:
    QString m_sql;
    quint64 m_key;
};

/// A user scalar function: SQL arguments in, one value out. A throw becomes the statement's error.
using ScalarFunction = std::function<SqlValue(const std::vector<SqlValue> &arguments)>;

/// One open SQLite connection: bound statements, cached and reused, synchronous transactions and the
/// committed-change notifications that watch queries listen to. Used on one thread at a time.
class Connection {
public:
    struct Options {
        int busyTimeoutMs = 5000;
        /// WAL and synchronous FULL: a sale committed is a sale kept, also across a power cut.
        bool walJournal = true;
        bool synchronousFull = true;
        /// false: its commits are not announced (tableUpdates stays silent). For a connection used on another
        /// thread, whose owner announces its changes through the connection that the watches listen to.
        bool announcesChanges = true;
    };

    /// Opens (and creates) the file; ":memory:" opens a private in-memory database.
    /// Throws SqlError with SQLite's code and text.
    [[nodiscard]] static std::unique_ptr<Connection> open(const QString &path, const Options &options);
    [[nodiscard]] static std::unique_ptr<Connection> open(const QString &path) { return open(path, Options{}); }

    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void close() noexcept;
    [[nodiscard]] bool isOpen() const { return m_db != nullptr; }
    [[nodiscard]] const QString &path() const { return m_path; }

    /// Runs one statement and returns the number of rows it changed.
    qint64 execute(const QString &sql, const SqlParams &params = {});
    /// Runs one statement once per parameter set, in one transaction.
    void executeBatch(const QString &sql, const std::vector<SqlParams> &paramSets);
    /// Runs one statement and returns all its rows.
    [[nodiscard]] std::vector<SqlRow> select(const QString &sql, const SqlParams &params = {});
    /// The first row, or nothing.
    [[nodiscard]] std::optional<SqlRow> selectFirst(const QString &sql, const SqlParams &params = {});
    qint64 execute(const Statement &statement, const SqlParams &params = {});
    [[nodiscard]] std::vector<SqlRow> select(const Statement &statement, const SqlParams &params = {});
    [[nodiscard]] std::optional<SqlRow> selectFirst(const Statement &statement, const SqlParams &params = {});
    using RowSink = std::function<void(SqlRow &&row)>;
    /// Hands each row to onRow as it is stepped, none kept: a large read never holds all its rows at once.
    /// A throw from onRow ends the statement and is rethrown.
    void selectEach(const Statement &statement, const SqlParams &params, const RowSink &onRow);
    /// Runs SQL text of several statements without parameters (schema scripts).
    void executeScript(const QString &sql);

    [[nodiscard]] qint64 lastInsertRowId() const;
    [[nodiscard]] int userVersion();
    void setUserVersion(int version);
    [[nodiscard]] bool inTransaction() const;
    /// Changes each time a transaction ends, by commit or rollback, explicit or implicit: statements that
    /// see the same number belong to the same transaction.
    [[nodiscard]] quint64 transactionSerial() const { return m_transactionSerial; }

    /// Runs body between BEGIN and COMMIT (a SAVEPOINT when already inside one) and returns its result.
    /// A throw rolls everything back and is rethrown. The body is synchronous: never await inside it.
    template <class Fn>
    auto transaction(Fn &&body) -> std::invoke_result_t<Fn &> {
        TransactionScope scope(*this);
        if constexpr (std::is_void_v<std::invoke_result_t<Fn &>>) {
            body();
            scope.commit();
        } else {
            auto result = body();
            scope.commit();
            return result;
        }
    }

    /// The names of the tables changed by each committed transaction, delivered after the commit
    /// through the event loop; changes rolled back are never announced. Deliveries are merged while
    /// one is waiting.
    [[nodiscard]] Stream<QSet<QString>> tableUpdates() const;
    /// Announces tables changed by a transaction committed to the same file through another connection, to
    /// this one's listeners, as its own commits are. Call it on this connection's thread.
    void announce(const QSet<QString> &tables);

    void createFunction(const QString &name, int argumentCount, ScalarFunction function, bool deterministic = true);

private:
    class TransactionScope {
    public:
        explicit TransactionScope(Connection &connection);
        ~TransactionScope();
        void commit();
        TransactionScope(const TransactionScope &) = delete;
        TransactionScope &operator=(const TransactionScope &) = delete;

    private:
        Connection &m_connection;
        QString m_savepoint;
        std::vector<int> m_pendingBefore;
        bool m_done = false;
    };

    struct Cached {
        sqlite3_stmt *statement = nullptr;
        std::shared_ptr<const QStringList> names;
        /// SQLite's count of automatic re-preparations (after a schema change) when names was read.
        int reprepares = 0;
    };
    /// A table name as the update hook gives it, converted once.
    struct TableName {
        QByteArray utf8;
        QString name;
        bool pending = false;
    };
    struct Notifier;

    explicit Connection(sqlite3 *db, QString path);
    /// key 0 caches by text; any other key caches by that key.
    Cached acquire(const QString &sql, quint64 key);
    void release(const QString &sql, quint64 key, Cached cached);
    void bind(sqlite3_stmt *statement, const QString &sql, const SqlParams &params);
    /// text in UTF-8 into out, whose storage is reused from one statement to the next.
    static void toUtf8(const QString &text, std::string &out);
    std::vector<SqlRow> selectWith(const QString &sql, quint64 key, const SqlParams &params);
    void eachWith(const QString &sql, quint64 key, const SqlParams &params, const RowSink &onRow);
    qint64 executeWith(const QString &sql, quint64 key, const SqlParams &params);
    void markPending(const char *table);
    void clearPending();
    [[nodiscard]] QSet<QString> pendingTables() const;
    [[noreturn]] void fail(int code, const QString &context) const;
    void afterStatement();
    /// Delivers the tables gathered in the notifier through the event loop, unless a delivery waits already.
    void postAnnouncement();

    static int authorize(void *self, int action, const char *a, const char *b, const char *c, const char *d);
    static void onUpdate(void *self, int operation, const char *database, const char *table, long long rowid);
    static void onRollback(void *self);
    static int onCommit(void *self);

    sqlite3 *m_db = nullptr;
    QString m_path;
    QHash<QString, Cached> m_cache;
    std::unordered_map<quint64, Cached> m_keyed;
    int m_depth = 0;
    int m_savepointCounter = 0;
    quint64 m_transactionSerial = 0;
    std::vector<TableName> m_tableNames;
    /// Indexes into m_tableNames of the tables changed since the last commit or rollback.
    std::vector<int> m_pending;
    int m_lastTable = -1;
    QString m_droppingTable;
    std::shared_ptr<Notifier> m_notifier;
    /// Statements acquired and not yet released: more than one while a statement runs inside another.
    int m_running = 0;
    /// The UTF-8 of the texts bound to the statements running, by depth, then by parameter: bound without a
    /// copy, they stay put until their statement is released.
    std::vector<std::vector<std::string>> m_bindTexts;
};

/// Copies what it can of the write-ahead log of the database file at `path` into the file, on a short-lived
/// connection of its own, without waiting for the writer or the readers: callable from any thread, so that a
/// long write's log goes into the file on the thread pool while the connection that writes goes on. It never
/// creates the file nor, closing, deletes the log. Returns the pages the log holds (all of them in the file
/// by then, unless a reader still needed some). Throws SqlError.
int checkpointWalFile(const QString &path);

/// Runs SQL text of the program's own, without parameters, on a short-lived connection of its own to the
/// database file at `path`, waiting up to the usual busy timeout for the writer: callable from any thread,
/// for a long statement (building an index) that would otherwise hold the thread of the connection that
/// writes. Never creates the file. Throws SqlError.
void executeOnOwnConnection(const QString &path, const QString &sql);

} // namespace pdv::sql
