// The rows a checkpoint announces, read from its buckets' counts: they only feed the progress shown, so a
// count the service gets wrong is left out and never stops the sync.
#include "database/powersync/sync_stream_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace pdv {
namespace {

// One line of the stream and the total expected from it. The name becomes the suffix of the
// generated test, so it must be unique and made of characters GoogleTest accepts.
struct CountCase {
    const char *name;
    std::string line;
    qint64 announced;
};

class AnnouncedRows : public testing::TestWithParam<CountCase> {};

// The line must still parse as a checkpoint whatever its counts look like; the sum is checked only
// after that.
TEST_P(AnnouncedRows, sumsTheCountsItCanRead) {
    const SyncLine message = readSyncLine(GetParam().line);
    const auto *checkpoint = std::get_if<SyncCheckpoint>(&message);
    ASSERT_NE(checkpoint, nullptr);
    EXPECT_EQ(checkpoint->announcedRows(), GetParam().announced);
}

// Wraps a list of buckets in a full checkpoint line, so the cases differ only in their buckets. An
// empty string gives an empty array.
std::string checkpointOf(const std::string &buckets) {
    return R"({"checkpoint":{"last_op_id":"9","buckets":[)" + buckets + "]}}";
}

// A count may be a number or a text: 215000 and "116" make 215116. Negative, fractional and
// non-numeric counts are skipped, leaving 7. Two counts at the top of the 64-bit range stay at
// that maximum instead of wrapping to a negative total.
INSTANTIATE_TEST_SUITE_P(
    Counts, AnnouncedRows,
    testing::Values(
        CountCase{"numbersAndTexts",
                  checkpointOf(R"({"bucket":"a","checksum":1,"count":215000},{"bucket":"b","checksum":2,"count":"116"})"),
                  215116},
        CountCase{"noCount", checkpointOf(R"({"bucket":"a","checksum":1},{"bucket":"b","checksum":2,"count":5})"), 5},
        CountCase{"unreadableCounts",
                  checkpointOf(R"({"bucket":"a","checksum":1,"count":-3},{"bucket":"b","checksum":2,"count":1.5},)"
                               R"({"bucket":"c","checksum":3,"count":"sete"},{"bucket":"d","checksum":4,"count":7})"),
                  7},
        CountCase{"sumBeyond64Bits",
                  checkpointOf(R"({"bucket":"a","checksum":1,"count":9223372036854775807},)"
                               R"({"bucket":"b","checksum":2,"count":9223372036854775807})"),
                  9223372036854775807},
        CountCase{"noBuckets", checkpointOf(""), 0}),
    [](const testing::TestParamInfo<CountCase> &info) { return std::string(info.param.name); });

TEST(AnnouncedRowsAfterADiff, followTheUpdatedAndRemovedBuckets) {
    const SyncLine first = readSyncLine(checkpointOf(
        R"({"bucket":"a","checksum":1,"count":10},{"bucket":"b","checksum":2,"count":20},{"bucket":"c","checksum":3,"count":30})"));
    const SyncLine change = readSyncLine(
        R"({"checkpoint_diff":{"last_op_id":"12","updated_buckets":[{"bucket":"a","checksum":5,"count":11},)"
        R"({"bucket":"b","checksum":6},{"bucket":"d","checksum":7,"count":4}],"removed_buckets":["c"]}})");
    // The diff is applied to the earlier checkpoint and yields a new one, starting from a = 10, b
    // = 20 and c = 30.
    const SyncCheckpoint next = std::get<SyncCheckpointDiff>(change).applyTo(std::get<SyncCheckpoint>(first));
    // a updated, b's count no longer known, c gone, d new.
    EXPECT_EQ(next.announcedRows(), 11 + 4);
    // b is still a bucket but has no count. Keeping its old 20 would announce 35 rows instead of
    // 15.
    EXPECT_FALSE(next.counts.contains(QStringLiteral("b")));
    EXPECT_TRUE(next.buckets.contains(QStringLiteral("b")));
    EXPECT_FALSE(next.counts.contains(QStringLiteral("c")));
}

} // namespace
} // namespace pdv
