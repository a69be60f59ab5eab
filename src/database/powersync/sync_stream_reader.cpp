/*
 * Turns the bytes of the sync stream into typed messages. SyncLineSplitter queues whole lines as
 * bytes arrive, and readSyncLine picks a message type for each line by the member it finds in it.
 * Only the splitter keeps state between calls; the readers depend on their argument alone, and a
 * diff means nothing until applyTo joins it to the checkpoint the caller holds. Structural fields
 * are strict, ending in refuseField, while bucket counts and the row data of a PUT degrade without
 * failing the line.
 */
#include "database/powersync/sync_stream_reader.h"

#include "shared/errors/errors.h"
#include "shared/helpers/json.h"

#include <limits>

namespace pdv {

namespace {

// Never returns, which is why the readers below use a value right after their check without an
// else branch.
[[noreturn]] void refuseField(const char *field) {
    throw ProtocolError(QStringLiteral("Campo inválido no download: ") + QString::fromLatin1(field));
}

// The reference points into `object`, which must outlive its use. A member that is present but
// null is returned like any other, leaving its refusal to the typed readers.
const Json &fieldOf(const Json &object, const char *field) {
    if (!object.is_object()) refuseField(field);
    const auto found = object.find(field);
    if (found == object.end()) refuseField(field);
    return *found;
}

// Op ids travel as decimal texts (they outgrow JSON numbers); integers are taken too, reals never.
qint64 integerField(const Json &object, const char *field) {
    const auto value = jsonInteger(fieldOf(object, field));
    if (!value) refuseField(field);
    return *value;
}

QString textField(const Json &object, const char *field) {
    const Json &value = fieldOf(object, field);
    if (!value.is_string()) refuseField(field);
    return value.get<QString>();
}

// Checksums are 32-bit and add with wrap-around; the service may send them signed.
quint32 checksumOf(const Json &object) { return quint32(quint64(integerField(object, "checksum"))); }

void readBuckets(const Json &list, const char *field, std::map<QString, quint32> &into,
                 std::map<QString, qint64> &counts) {
    if (!list.is_array()) refuseField(field);
    for (const auto &bucket : list) {
        const QString name = textField(bucket, "bucket");
        // The casts keep the low 32 bits, so a checksum sent as -1 is held as 4294967295. A bucket
        // listed twice keeps its last entry; the erase below then drops the count of the earlier
        // one, so that checksum and count come from the same entry.
        into[name] = checksumOf(bucket);
        // The count only feeds the progress shown: one that can't be read is left out, never refused.
        const auto count = bucket.find("count");
        const std::optional<qint64> ops = count == bucket.end() ? std::nullopt : jsonInteger(*count);
        if (ops && *ops >= 0) counts[name] = *ops;
        else counts.erase(name);
    }
}

// Absent and null both mean no value, but a value of another kind is still refused.
std::optional<qint64> optionalOpId(const Json &object, const char *key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return std::nullopt;
    return integerField(object, key);
}

sql::SqlValue sqlValueOf(const Json &value) {
    if (value.is_null()) return {};
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number_integer()) {
        // An unsigned number beyond 64 signed bits keeps its magnitude as a real rather than wrapping.
        if (const auto integer = jsonInteger(value)) return *integer;
        return value.get<double>();
    }
    // Must follow the integer branch: is_number holds for integers too, and would turn them all
    // into reals.
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) return value.get<QString>();
    return QString::fromStdString(value.dump());
}

// A row's columns as the service sent them: a JSON object, either as such or as its text. Nothing when
// the data is anything else, so that the row is refused instead of stopping the whole download.
std::optional<Json> rowObjectOf(const Json &data) {
    if (data.is_object()) return data;
    if (!data.is_string()) return std::nullopt;
    Json object = parseOutsideJson(data.get_ref<const std::string &>());
    // Text that parses to something else, such as "[1]" or "3", is no row either.
    if (!object.is_object()) return std::nullopt;
    return object;
}

sql::ColumnMap columnsOf(const Json &object) {
    sql::ColumnMap columns;
    columns.reserve(object.size());
    for (const auto &[key, value] : object.items()) columns.emplace_back(QString::fromStdString(key), sqlValueOf(value));
    return columns;
}

SyncCheckpoint readCheckpoint(const Json &checkpoint) {
    SyncCheckpoint out;
    out.lastOpId = integerField(checkpoint, "last_op_id");
    out.writeCheckpoint = optionalOpId(checkpoint, "write_checkpoint");
    readBuckets(fieldOf(checkpoint, "buckets"), "buckets", out.buckets, out.counts);
    return out;
}

SyncCheckpointDiff readCheckpointDiff(const Json &diff) {
    SyncCheckpointDiff out;
    out.lastOpId = integerField(diff, "last_op_id");
    out.writeCheckpoint = optionalOpId(diff, "write_checkpoint");
    // Either list may be left out, meaning no such change; a null one is refused, since it is no
    // array.
    if (const auto updated = diff.find("updated_buckets"); updated != diff.end()) {
        readBuckets(*updated, "updated_buckets", out.updatedBuckets, out.updatedCounts);
    }
    if (const auto removed = diff.find("removed_buckets"); removed != diff.end()) {
        if (!removed->is_array()) refuseField("removed_buckets");
        for (const auto &name : *removed) {
            if (!name.is_string()) refuseField("removed_buckets");
            out.removedBuckets << name.get<QString>();
        }
    }
    return out;
}

// Id, kind and checksum are required of every op, whatever its kind. The object's type and id are
// asked for only after the kind is known, so a MOVE or CLEAR without them still reads.
SyncOp readOp(const Json &op) {
    SyncOp out;
    out.id = integerField(op, "op_id");
    out.kind = textField(op, "op").toStdString();
    out.checksum = checksumOf(op);
    if (out.kind != "PUT" && out.kind != "REMOVE") return out;
    out.objectType = textField(op, "object_type");
    out.objectId = textField(op, "object_id");
    const auto found = op.find("data");
    if (out.kind != "PUT" || found == op.end() || found->is_null()) return out;
    // An object as such is read in place; only its text form needs a parse of its own.
    if (found->is_object()) {
        out.columns = columnsOf(*found);
        // Written out again from the parsed tree, so spacing may differ from what was sent; the
        // text form further down is kept exactly as received.
        out.data = QString::fromStdString(found->dump());
        return out;
    }
    const std::optional<Json> object = rowObjectOf(*found);
    if (!object) {
        // The op stays in the batch with its id, checksum and object named, but with null data and
        // no columns.
        out.refusedRow = true;
        return out;
    }
    out.columns = columnsOf(*object);
    out.data = found->get<QString>();
    return out;
}

SyncData readData(const Json &data) {
    SyncData out;
    out.bucket = textField(data, "bucket");
    const Json &ops = fieldOf(data, "data");
    if (!ops.is_array()) refuseField("data");
    out.ops.reserve(ops.size());
    for (const auto &op : ops) out.ops.push_back(readOp(op));
    return out;
}

} // namespace

// With "ab" held back and "c\nd\ne" arriving, the search starts at index 2, queues "abc" and "d",
// and keeps "e" for the next call.
bool SyncLineSplitter::feed(const QByteArray &bytes) {
    if (overlong) return false;
    // Only the new bytes can hold the next line end: the partial line before them has none.
    const qsizetype from = m_partial.size();
    m_partial += bytes;
    qsizetype start = 0;
    for (qsizetype end = m_partial.indexOf('\n', from); end >= 0; end = m_partial.indexOf('\n', start)) {
        // Leaves `start` at the overlong line, so what remains after the removal still exceeds the
        // limit and the check below ends the stream. Length is measured before trimming, and a
        // line of exactly the limit passes.
        if (end - start > m_maxLineBytes) break;
        const QByteArray line = m_partial.sliced(start, end - start).trimmed();
        if (!line.isEmpty()) lines.push_back(line);
        start = end + 1;
    }
    // Removed once after the loop, so the remaining bytes aren't shifted for each line.
    m_partial.remove(0, start);
    if (m_partial.size() > m_maxLineBytes) {
        overlong = true;
        finished = true;
        m_partial = QByteArray();
        return true;
    }
    // Also true for lines queued by an earlier call and not yet taken.
    return !lines.empty();
}

// Needs no length check: feed never leaves more than the limit in the buffer. Leftover whitespace
// adds no line.
bool SyncLineSplitter::finish() {
    if (overlong) return false;
    const QByteArray rest = m_partial.trimmed();
    if (!rest.isEmpty()) lines.push_back(rest);
    m_partial.clear();
    finished = true;
    return true;
}

// Works on its own copy of `base`. Removals come after updates, so a bucket named in both ends up
// removed. An update without a count drops the old count, which described the bucket before the
// change.
SyncCheckpoint SyncCheckpointDiff::applyTo(SyncCheckpoint base) const {
    base.lastOpId = lastOpId;
    if (writeCheckpoint) base.writeCheckpoint = writeCheckpoint;
    for (const auto &[name, checksum] : updatedBuckets) {
        base.buckets[name] = checksum;
        if (const auto count = updatedCounts.find(name); count != updatedCounts.end()) base.counts[name] = count->second;
        else base.counts.erase(name);
    }
    for (const QString &name : removedBuckets) {
        base.buckets.erase(name);
        base.counts.erase(name);
    }
    return base;
}

qint64 SyncCheckpoint::announcedRows() const {
    qint64 total = 0;
    // Compared by subtraction because the sum itself could overflow; counts read from the stream
    // are never negative, so the subtraction can't. A count that doesn't fit is skipped and later,
    // smaller ones may still be added.
    for (const auto &[name, count] : counts) {
        // Counts are the service's word: a sum past 64 bits would be no count at all.
        if (buckets.contains(name) && count <= std::numeric_limits<qint64>::max() - total) total += count;
    }
    return total;
}

SyncLine readSyncLine(std::string_view line) {
    // Checked on the raw text, before a tree is built from it.
    if (!jsonDepthWithin(line)) throw ProtocolError(QStringLiteral("Linha aninhada demais no fluxo de sincronização"));
    const Json message = parseOutsideJson(line);
    if (!message.is_object()) throw ProtocolError(QStringLiteral("Linha inválida no fluxo de sincronização"));
    // The first member found decides, in this order; any others in the same line are ignored.
    if (const auto it = message.find("checkpoint"); it != message.end()) return readCheckpoint(*it);
    if (const auto it = message.find("checkpoint_diff"); it != message.end()) return readCheckpointDiff(*it);
    if (const auto it = message.find("data"); it != message.end()) return readData(*it);
    if (message.contains("checkpoint_complete")) return SyncCheckpointComplete{};
    if (message.contains("token_expires_in")) return SyncTokenExpiry{integerField(message, "token_expires_in")};
    return SyncOtherLine{};
}

qint64 readWriteCheckpoint(std::string_view body) {
    // Kept as one expression: fieldOf returns a reference into the parsed temporary, which lives
    // only until the statement ends.
    return integerField(fieldOf(parseOutsideJson(body), "data"), "write_checkpoint");
}

std::optional<sql::ColumnMap> syncRowColumns(const QString &data) {
    sql::ColumnMap columns;
    if (data.isEmpty()) return columns;
    // Wrapped as a JSON string, so rowObjectOf takes its text path: {"a":1} gives one column, a =
    // 1.
    const std::optional<Json> object = rowObjectOf(Json(data));
    if (!object) return std::nullopt;
    return columnsOf(*object);
}

} // namespace pdv
