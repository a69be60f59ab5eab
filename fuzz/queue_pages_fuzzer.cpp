// The upload queue read straight from the pages of a damaged database file and its WAL: any bytes at all.
// The input's first four bytes (big-endian) give the WAL's length, taken from the end; the rest is the
// file. The read returns rows or nothing; it never reads outside either input nor loops.
#include "database/powersync/queue_page_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 4) return 0;
    const std::size_t walSize =
        std::min<std::size_t>(size - 4, (std::size_t(data[0]) << 24) | (std::size_t(data[1]) << 16) |
                                            (std::size_t(data[2]) << 8) | std::size_t(data[3]));
    const auto *rest = reinterpret_cast<const char *>(data + 4);
    const std::size_t fileSize = size - 4 - walSize;
    const QByteArrayView file(rest, qsizetype(fileSize));
    const QByteArrayView wal(rest + fileSize, qsizetype(walSize));
    const auto changes = pdv::readQueueFromPages(file, wal);
    for (const auto &change : changes) {
        if (change.op.isEmpty() || change.table.isEmpty()) __builtin_trap();
    }
    return 0;
}
