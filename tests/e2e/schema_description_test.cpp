// The loopback back office keeps no schema of its own: it stores and checks what the terminal's build wrote
// from the terminal's table descriptions. A stale file (a description changed, the writer not run) or a
// server that reads it otherwise would let a column's fault pass unseen.
#include "backoffice_schema.h"
#include "support/back_office_peer.h"

#include <QFile>
#include <gtest/gtest.h>

namespace pdv {
namespace {

QByteArray builtFile(const char *name) {
    QFile file(qEnvironmentVariable("PDV_BACKOFFICE_SCHEMA_DIR") + u'/' + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

TEST(SyncSchemaDescription, theBackOfficeServesByteForByteTheSchemaTheBuildWroteFromTheTerminalsTables) {
    const QByteArray built = builtFile("sync_schema.json");
    ASSERT_FALSE(built.isEmpty());
    EXPECT_EQ(built, tools::backOfficeSyncSchema());
    EXPECT_EQ(builtFile("contract_columns.json"), tools::backOfficeContractColumns());

    test::BackOfficePeer peer;
    ASSERT_TRUE(peer.started()) << peer.output().toStdString();
    const test::HttpAnswer served = peer.call("GET", QStringLiteral("/_control/schema"));
    ASSERT_EQ(served.status, 200);
    EXPECT_EQ(served.body, built);
}

} // namespace
} // namespace pdv
