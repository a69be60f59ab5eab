// The bare platform the database benchmarks are measured against: the sqlite3 C API on the same file,
// with the pragmas the program's connections use, statements prepared once and every column read.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace bare {

inline void check(sqlite3 *db, int code) {
    if (code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
}

/// One prepared statement, reset after each run.
class Stmt {
public:
    Stmt(sqlite3 *db, const std::string &sql) : m_db(db) {
        check(db, sqlite3_prepare_v3(db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr));
    }
    ~Stmt() { sqlite3_finalize(m_stmt); }
    Stmt(const Stmt &) = delete;
    Stmt &operator=(const Stmt &) = delete;

    Stmt &bind(int index, const std::string &text) {
        check(m_db, sqlite3_bind_text(m_stmt, index, text.data(), int(text.size()), SQLITE_STATIC));
        return *this;
    }
    Stmt &bind(int index, std::int64_t value) {
        check(m_db, sqlite3_bind_int64(m_stmt, index, value));
        return *this;
    }
    Stmt &bindValue(int index, const sqlite3_value *value) {
        check(m_db, sqlite3_bind_value(m_stmt, index, value));
        return *this;
    }
    /// Steps through every row reading every column as its type; returns the number of rows. The first
    /// column's texts are kept in firstColumn when given (the ids that the next statements ask for).
    std::int64_t readAll(std::int64_t &sink, std::vector<std::string> *firstColumn = nullptr) {
        std::int64_t rows = 0;
        const int columns = sqlite3_column_count(m_stmt);
        for (;;) {
            const int code = sqlite3_step(m_stmt);
            if (code == SQLITE_DONE) break;
            if (code != SQLITE_ROW) check(m_db, code);
            ++rows;
            if (firstColumn) firstColumn->emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, 0)));
            for (int i = 0; i < columns; ++i) {
                switch (sqlite3_column_type(m_stmt, i)) {
                case SQLITE_INTEGER:
                    sink += sqlite3_column_int64(m_stmt, i);
                    break;
                case SQLITE_FLOAT:
                    sink += std::int64_t(sqlite3_column_double(m_stmt, i));
                    break;
                case SQLITE_TEXT:
                    sink += sqlite3_column_text(m_stmt, i)[0] + sqlite3_column_bytes(m_stmt, i);
                    break;
                default:
                    break;
                }
            }
        }
        sqlite3_reset(m_stmt);
        return rows;
    }
    void run() {
        const int code = sqlite3_step(m_stmt);
        sqlite3_reset(m_stmt);
        check(m_db, code);
    }
    [[nodiscard]] sqlite3_stmt *handle() const { return m_stmt; }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

/// A connection with the program's pragmas (WAL, synchronous FULL, 5 s busy timeout).
class Db {
public:
    explicit Db(const std::string &path) {
        check(m_db, sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr));
        sqlite3_busy_timeout(m_db, 5000);
        exec("PRAGMA journal_mode = WAL");
        exec("PRAGMA synchronous = FULL");
    }
    ~Db() { sqlite3_close_v2(m_db); }
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;

    void exec(const char *sql) {
        char *error = nullptr;
        const int code = sqlite3_exec(m_db, sql, nullptr, nullptr, &error);
        sqlite3_free(error);
        check(m_db, code);
    }
    [[nodiscard]] sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx"))) inline void zeroUpperVectorHalves() { __builtin_ia32_vzeroupper(); }
#endif

/// Called right before a baseline's loop. A C program that never runs Qt's string hash steps SQLite with
/// clean vector state; in this binary the setup before the loop may have left it dirty (see Connection),
/// which would slow the baseline several times over and flatter the ratio.
inline void startClean() {
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx")) zeroUpperVectorHalves();
#endif
}

/// "?, ?, …" with count marks.
inline std::string marks(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += i == 0 ? "?" : ", ?";
    return out;
}

} // namespace bare
