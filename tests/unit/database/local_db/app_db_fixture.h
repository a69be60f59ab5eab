#pragma once

#include "database/local_db/app_database.h"
#include "database/powersync/sync_schema.h"
#include "shared/async/virtual_time.h"

#include <QFile>
#include <QTemporaryDir>

namespace pdv::test {

/// A temporary folder holding one database file, filled from a fixture script when asked.
class AppDbFile {
public:
    AppDbFile() : m_path(m_dir.filePath(QStringLiteral("app.db"))) {}

    [[nodiscard]] const QString &path() const { return m_path; }

    /// Runs tests/fixtures/<name> over the file.
    void load(const QString &name) const {
        QFile script(QStringLiteral(PDV_TEST_FIXTURES_DIR "/") + name);
        if (!script.open(QIODevice::ReadOnly)) throw std::runtime_error("missing fixture");
        auto c = sql::Connection::open(m_path);
        c->executeScript(QString::fromUtf8(script.readAll()));
    }

    /// Lays out every synced table as the sync layer does before the database class opens the file:
    /// "id" first, then the sync schema's columns, with no constraint at all.
    void layOutSyncTables() const {
        auto c = sql::Connection::open(m_path);
        for (const auto &table : syncSchema()) {
            QStringList columns{QStringLiteral("\"id\" TEXT")};
            for (const auto &column : table.columns) {
                const char *type = column.type == SyncColumnType::Text      ? "TEXT"
                                   : column.type == SyncColumnType::Integer ? "INTEGER"
                                                                            : "REAL";
                columns << u'"' + column.name + QStringLiteral("\" ") + QLatin1String(type);
            }
            c->execute(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(table.name, columns.join(QStringLiteral(", "))));
        }
    }

    [[nodiscard]] std::unique_ptr<AppDatabase> open(const Clock &clock) const {
        return std::make_unique<AppDatabase>(sql::Database::fileFactory(m_path), clock);
    }

    /// The schema as sqlite_master holds it, in creation order, then the stored version.
    [[nodiscard]] QString schema() const {
        auto c = sql::Connection::open(m_path);
        QString out;
        for (const auto &row : c->select(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                                        "WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid"))) {
            out += row.at(0).toText() + u'|' + row.at(1).toText() + u'|' + row.at(2).toText() + u'|' +
                   row.at(3).toText() + u'\n';
        }
        return out + QStringLiteral("user_version=%1\n").arg(c->userVersion());
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace pdv::test
