/*
 * Folds text to lower case without accents, in C++ and as an SQL function, so that a stored column
 * and a typed search are compared in the same form. The UTF-8 version works byte by byte where it
 * can and otherwise falls back on foldForSearch, which also fills its lookup table, so both paths
 * agree. registerSearchFold must have run on a connection before a foldedContains condition is
 * used there.
 */
#include "shared/sql/search_fold.h"

#include "shared/helpers/remove_diacritics.h"
#include "shared/sql/sql_error.h"

#include <sqlite3.h>

#include <array>

namespace pdv::sql {

namespace {

/// What each Latin-1 letter U+00C0..U+00FF folds to when that is one ASCII character; 0 when it is not.
const std::array<char, 64> &latin1Folds() {
    static const std::array<char, 64> table = [] {
        std::array<char, 64> out{};
        for (int i = 0; i < 64; ++i) {
            const QString folded = foldForSearch(QString(QChar(char16_t(0xC0 + i))));
            // A 0 entry sends the letter to the general path, because the byte loop writes exactly
            // one ASCII byte per letter.
            out[size_t(i)] = folded.size() == 1 && folded.at(0).unicode() < 0x80 ? char(folded.at(0).unicode()) : 0;
        }
        return out;
    }();
    return table;
}

void foldFunction(sqlite3_context *context, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The size is asked for after the text, so that it counts the bytes of the UTF-8 form.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int size = sqlite3_value_bytes(argv[0]);
    // An exception must not pass through SQLite's C code, so a failure here becomes an SQLite
    // error.
    try {
        const QByteArray folded = foldForSearchUtf8(text, size);
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since folded is destroyed at the end of
        // this block.
        sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
    } catch (...) {
        sqlite3_result_error_nomem(context);
    }
}

} // namespace

QString foldForSearch(const QString &text) { return removeDiacritics(text).toLower(); }

QByteArray foldForSearchUtf8(const char *utf8, int size) {
    const std::array<char, 64> &latin1 = latin1Folds();
    QByteArray out;
    // The byte loop never lengthens the text, so size bytes are enough; the excess is cut at the
    // end.
    out.resize(size);
    char *to = out.data();
    int length = 0;
    for (int i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            to[length++] = (byte >= 'A' && byte <= 'Z') ? char(byte + ('a' - 'A')) : char(byte);
            continue;
        }
        // U+00C0..U+00FF is 0xC3 followed by 0x80..0xBF.
        if (byte == 0xC3 && i + 1 < size) {
            const auto next = static_cast<unsigned char>(utf8[i + 1]);
            // For É, the bytes C3 89, the index is 0x89 - 0x80 = 9, the entry of U+00C9.
            if (next >= 0x80 && next <= 0xBF && latin1[next - 0x80] != 0) {
                to[length++] = latin1[next - 0x80];
                ++i;
                continue;
            }
        }
        // One character outside the fast path drops the partial result and folds the whole text
        // again.
        return foldForSearch(QString::fromUtf8(utf8, size)).toUtf8();
    }
    out.truncate(length);
    return out;
}

void registerSearchFold(sqlite3 *db) {
    const int code = sqlite3_create_function_v2(db, kSearchFoldFunction, 1,
                                                SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                                &foldFunction, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        throw SqlError(code, QString::fromUtf8(sqlite3_errstr(code)), QStringLiteral("Falha ao criar a função pdv_fold"));
    }
}

Condition foldedContains(const QString &columnSql, const QString &text) {
    // The text is escaped before the outer "%" signs are added, so only those two act as
    // wildcards. columnSql goes into the statement as it stands and must be SQL, while text is
    // bound.
    return Condition(QString::fromLatin1(kSearchFoldFunction) + u'(' + columnSql + QStringLiteral(") LIKE ? ESCAPE '\\'"),
                     {u'%' + escapeLike(foldForSearch(text)) + u'%'});
}

} // namespace pdv::sql
