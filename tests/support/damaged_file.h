#pragma once

// A database file damaged where a test wants it: the pages of one table or index found through SQLite's
// page statistics, then random bytes written over them with the file closed.

#include "shared/sql/connection.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <gtest/gtest.h>

#include <vector>

namespace pdv::test {

/// The pages SQLite's page statistics give a table or index of the (sound) file at path; of one page type
/// ("leaf", "internal", "overflow") when type is given.
inline std::vector<qint64> pagesOf(const QString &path, const QString &name, const QString &type = {}) {
    std::vector<qint64> pages;
    const auto db = sql::Connection::open(path);
    for (const auto &row : db->select(QStringLiteral("SELECT pageno FROM dbstat WHERE name = ? AND (? = '' OR pagetype = ?) "
                                                     "ORDER BY pageno"),
                                      {name, type, type})) {
        pages.push_back(row.at(0).toInt());
    }
    return pages;
}

/// Random bytes over the pages (4 KiB each) of the closed file at path, from offset `from` of each.
inline void overwritePages(const QString &path, const std::vector<qint64> &pages, qint64 from,
                           QRandomGenerator &random) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    for (const qint64 page : pages) {
        QByteArray noise(4096 - from, Qt::Uninitialized);
        for (char &byte : noise) byte = char(random.bounded(256));
        file.seek((page - 1) * 4096 + from);
        file.write(noise);
    }
}

} // namespace pdv::test
