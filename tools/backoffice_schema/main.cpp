// Writes the loopback back office's schema and the contract's column shapes from the terminal's own table
// descriptions, so that the peer never keeps a copy of its own.
#include "backoffice_schema.h"

#include <QDir>
#include <QSaveFile>

#include <cstdio>

namespace {

bool write(const QString &path, const QByteArray &text) {
    // Whole or not at all: a peer starting meanwhile never reads half a schema.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(text);
    return file.commit();
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s <pasta>\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "não foi possível criar %s\n", argv[1]);
        return 1;
    }
    if (!write(dir.filePath(QStringLiteral("sync_schema.json")), pdv::tools::backOfficeSyncSchema()) ||
        !write(dir.filePath(QStringLiteral("contract_columns.json")), pdv::tools::backOfficeContractColumns())) {
        std::fprintf(stderr, "não foi possível escrever em %s\n", argv[1]);
        return 1;
    }
    return 0;
}
