// The back office checks its seed and every upload against a description of the synced tables kept
// beside it; that description must stay the schema the terminal declares.
#include "database/powersync/sync_schema.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <map>

namespace pdv {
namespace {

using Columns = std::map<QString, QString>;

QString typeName(SyncColumnType type) {
    switch (type) {
    case SyncColumnType::Text: return QStringLiteral("text");
    case SyncColumnType::Integer: return QStringLiteral("integer");
    case SyncColumnType::Real: return QStringLiteral("real");
    }
    return {};
}

TEST(SyncSchemaDescription, isTheSchemaTheTerminalDeclares) {
    QFile file(QStringLiteral(PDV_PEERS_DIR "/backoffice/sync_schema.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray described = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("tables")).toArray();

    std::map<QString, Columns> declared;
    QStringList declaredOrder;
    for (const SyncTable &table : syncSchema()) {
        declaredOrder << table.name;
        for (const SyncColumn &column : table.columns) declared[table.name][column.name] = typeName(column.type);
    }
    std::map<QString, Columns> inFile;
    QStringList fileOrder;
    for (const QJsonValue &value : described) {
        const QJsonObject table = value.toObject();
        const QString name = table.value(QStringLiteral("name")).toString();
        fileOrder << name;
        const QJsonObject columns = table.value(QStringLiteral("columns")).toObject();
        for (auto it = columns.begin(); it != columns.end(); ++it) inFile[name][it.key()] = it.value().toString();
    }

    EXPECT_EQ(fileOrder, declaredOrder);
    for (const auto &[table, columns] : declared) {
        EXPECT_EQ(inFile[table], columns) << "tests/peers/backoffice/sync_schema.json differs at table " << table.toStdString();
    }
}

} // namespace
} // namespace pdv
