// Which reads the sale screens take: the reader switch, the cooldown after an accepted read, the code's
// form, and the beep that comes only with an accepted read.
#include "fakes/fake_audio_player.h"
#include "infrastructure/services/barcode/barcode_service.h"
#include "infrastructure/services/barcode/process_barcode_scan_use_case.h"
#include "shared/async/virtual_time.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace pdv::process_barcode_scan_test {
namespace {

using test::runTask;

// Holds the use case with a clock that moves only when told and a player that logs its calls. The
// time and the call list are declared before the use case because its initializer uses both.
class ProcessBarcodeScanTest : public ::testing::Test {
protected:
    // The use case remembers no last read: the caller passes it in, and the result carries the
    // time to pass next. The defaults are an active reader and codes of 8 or 13 digits.
    ProcessBarcodeScanResult scan(const QString &code, std::optional<QDateTime> lastRead, bool active = true,
                                  QSet<int> lengths = {8, 13}) {
        return runTask(useCase.execute(std::move(lengths), active, std::move(lastRead), code));
    }
    // Counts over the whole test, so a check inside a loop has to compare with the count before
    // the scan.
    [[nodiscard]] int beeps() const { return int(calls->count(QStringLiteral("play audios/bip.wav"))); }

    VirtualTime time;
    // Shared with the fake player, which is moved into the use case and can no longer be reached
    // from here.
    std::shared_ptr<QStringList> calls = std::make_shared<QStringList>();
    ProcessBarcodeScanUseCase useCase{
        std::make_unique<BarcodeService>(std::make_unique<AudioPlayerService>(
            QStringLiteral("audios/bip.wav"), std::make_unique<test::FakeAudioPlayer>(calls))),
        time};
};

TEST_F(ProcessBarcodeScanTest, codesOfTheAcceptedFormsAreTakenTrimmedWithABeep) {
    struct Case {
        const char *code;
        ProcessBarcodeScanStatus status;
        std::optional<QString> taken;
    };
    // With lengths 8 and 13, "  12345670 " passes because the spaces are removed before the check,
    // leaving 8 digits. Both 12-character codes and the empty one are refused.
    const Case cases[] = {
        {"7891234567895", ProcessBarcodeScanStatus::valid, QStringLiteral("7891234567895")},
        {"  12345670 ", ProcessBarcodeScanStatus::valid, QStringLiteral("12345670")},
        {"789123456789", ProcessBarcodeScanStatus::invalidFormat, std::nullopt},
        {"78912345678A", ProcessBarcodeScanStatus::invalidFormat, std::nullopt},
        {"", ProcessBarcodeScanStatus::invalidFormat, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const int before = beeps();
        const ProcessBarcodeScanResult r = scan(QString::fromUtf8(c.code), std::nullopt);
        EXPECT_EQ(toString(r.status), toString(c.status));
        EXPECT_EQ(r.code, c.taken);
        EXPECT_EQ(beeps() - before, c.taken ? 1 : 0);
        // The clock stands still during the scan, so an accepted read must carry exactly the
        // current time, and a refused first read none.
        EXPECT_EQ(r.time, c.taken ? std::optional(time.now()) : std::nullopt);
    }
    // No set of lengths given: EAN-8 and EAN-13.
    EXPECT_EQ(scan(QStringLiteral("12345670"), std::nullopt, true, {}).status, ProcessBarcodeScanStatus::valid);
    // Nine digits: an empty set falls back to the default lengths and does not let every length
    // through.
    EXPECT_EQ(scan(QStringLiteral("123456701"), std::nullopt, true, {}).status, ProcessBarcodeScanStatus::invalidFormat);
}

TEST_F(ProcessBarcodeScanTest, theCooldownRunsFromTheLastAcceptedReadOnly) {
    const ProcessBarcodeScanResult first = scan(QStringLiteral("7891234567895"), std::nullopt);
    ASSERT_EQ(first.status, ProcessBarcodeScanStatus::valid);
    const QDateTime accepted = *first.time;

    struct Case {
        int afterMs;
        ProcessBarcodeScanStatus status;
    };
    // The limit is 2500 ms and belongs to the accepted side: 2499 is still too early, 2500 is
    // taken.
    for (const Case c : {Case{2000, ProcessBarcodeScanStatus::cooldown}, Case{2499, ProcessBarcodeScanStatus::cooldown},
                         Case{2500, ProcessBarcodeScanStatus::valid}}) {
        SCOPED_TRACE(c.afterMs);
        // Set from the accepted read each time, so the offsets do not add up from case to case.
        time.setNow(accepted.addMSecs(c.afterMs));
        const ProcessBarcodeScanResult r = scan(QStringLiteral("12345670"), accepted);
        EXPECT_EQ(r.status, c.status);
        if (c.status == ProcessBarcodeScanStatus::cooldown) {
            // A read refused by the cooldown hands back the old time; returning the current one
            // would extend the wait with every early scan.
            EXPECT_EQ(r.time, accepted);
        }
    }
    // One for the first read and one for the read at 2500 ms.
    EXPECT_EQ(beeps(), 2);
}

TEST_F(ProcessBarcodeScanTest, aRefusedReadStartsNoCooldownAndAnInactiveReaderTakesNothing) {
    const ProcessBarcodeScanResult refused = scan(QStringLiteral("abc"), std::nullopt);
    EXPECT_EQ(refused.status, ProcessBarcodeScanStatus::invalidFormat);
    // The caller keeps its last-read time (none) after a refusal: the next good read is taken at once.
    EXPECT_EQ(scan(QStringLiteral("12345670"), refused.time).status, ProcessBarcodeScanStatus::valid);

    // A minute is well past the cooldown, so the switch is the only reason left to refuse this
    // read.
    const QDateTime earlier = time.now().addSecs(-60);
    const ProcessBarcodeScanResult off = scan(QStringLiteral("12345670"), earlier, false);
    EXPECT_EQ(off.status, ProcessBarcodeScanStatus::inactive);
    // The last read time comes back unchanged, so turning the reader off does not lose it.
    EXPECT_EQ(off.time, earlier);
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(toString(ProcessBarcodeScanStatus::invalidFormat), QStringLiteral("ProcessBarcodeScanStatus.invalidFormat"));
}

} // namespace
} // namespace pdv::process_barcode_scan_test
