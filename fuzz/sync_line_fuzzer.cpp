// The sync service's stream body, as it arrives in pieces: split into lines the same way whatever the
// pieces, each line read or refused with ProtocolError, and every row a data line accepts readable again
// from what is stored of it.
#include "database/powersync/sync_stream_reader.h"
#include "shared/errors/errors.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

std::deque<QByteArray> splitInPieces(const QByteArray &body, qsizetype piece, qsizetype maxLine) {
    pdv::SyncLineSplitter split(maxLine);
    for (qsizetype at = 0; at < body.size() && !split.finished; at += piece) split.feed(body.mid(at, piece));
    split.finish();
    return split.lines;
}

void readLine(const QByteArray &line) {
    const std::string_view text(line.constData(), std::size_t(line.size()));
    try {
        const pdv::SyncLine message = pdv::readSyncLine(text);
        if (const auto *data = std::get_if<pdv::SyncData>(&message)) {
            for (const pdv::SyncOp &op : data->ops) {
                if (op.data.isNull()) continue;
                const std::optional<pdv::sql::ColumnMap> stored = pdv::syncRowColumns(op.data.toText());
                if (!stored || *stored != op.columns) std::abort();
            }
        } else if (const auto *checkpoint = std::get_if<pdv::SyncCheckpoint>(&message)) {
            if (checkpoint->announcedRows() < 0) std::abort();
        } else if (const auto *diff = std::get_if<pdv::SyncCheckpointDiff>(&message)) {
            if (diff->applyTo(pdv::SyncCheckpoint{}).announcedRows() < 0) std::abort();
        }
    } catch (const pdv::ProtocolError &) {
    }
    try {
        (void)pdv::readWriteCheckpoint(text);
    } catch (const pdv::ProtocolError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::deque<QByteArray> lines = splitInPieces(body, qMax<qsizetype>(1, body.size()), pdv::kMaxSyncLineBytes);
    for (const QByteArray &line : lines) {
        if (line.isEmpty() || line.contains('\n') || line != line.trimmed()) std::abort();
        readLine(line);
    }
    if (splitInPieces(body, 1 + qsizetype(size % 7), pdv::kMaxSyncLineBytes) != lines) std::abort();
    // A small limit reaches the overlong line: whatever came before it is still whole lines.
    for (const QByteArray &line : splitInPieces(body, 5, 24)) {
        if (line.isEmpty() || line.contains('\n')) std::abort();
    }
    (void)pdv::syncRowColumns(QString::fromUtf8(body));
    return 0;
}
