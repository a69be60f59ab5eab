#pragma once

#include "shared/sql/query.h"

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace pdv::sql {

/// The name of the SQL function every connection has: pdv_fold(text) is the text as a search compares it.
inline constexpr const char *kSearchFoldFunction = "pdv_fold";

/// Text as a search compares it: lower case and without accents ("AÇAÍ" and "Açaí" both give "acai").
[[nodiscard]] QString foldForSearch(const QString &text);
/// The same over UTF-8, as the SQL function works: the texts a menu holds (ASCII and Latin-1 letters)
/// are folded byte by byte; anything else takes the general path.
[[nodiscard]] QByteArray foldForSearchUtf8(const char *utf8, int size);

/// Registers pdv_fold on a handle (Connection::open does it for every connection of the program).
void registerSearchFold(sqlite3 *db);

/// pdv_fold(column) LIKE %text%: the text folded, with the operator's "%" and "_" matching themselves.
[[nodiscard]] Condition foldedContains(const QString &columnSql, const QString &text);

} // namespace pdv::sql
