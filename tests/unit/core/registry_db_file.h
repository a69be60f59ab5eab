/*
 * Gives a test its own opened database file in a temporary directory, which is removed along with
 * the object.
 */
#pragma once

#include "database/local_db/app_database.h"
#include "shared/async/virtual_time.h"
#include "support/run_task.h"

#include <QTemporaryDir>

#include <memory>

namespace pdv::test {

/// A fresh local database file with the program's own schema, opened.
class RegistryDbFile {
public:
    RegistryDbFile() {
        m_db = std::make_shared<AppDatabase>(sql::Database::fileFactory(m_dir.filePath(QStringLiteral("app.db"))),
                                             m_clock);
        runTask(m_db->open());
    }
    [[nodiscard]] const std::shared_ptr<AppDatabase> &db() const { return m_db; }
    [[nodiscard]] sql::Connection &c() const { return m_db->connection(); }

private:
    // Declared before m_db and so destroyed after it: the fixture gives up the database before the
    // directory is removed.
    QTemporaryDir m_dir;
    VirtualTime m_clock;
    std::shared_ptr<AppDatabase> m_db;
};

} // namespace pdv::test
