// The camera scanner without a camera: frames drawn with the decoder library's writer, fed through a test
// frame source, paced on virtual time.
#include "components/camera/barcode_frame_decoder.h"
#include "components/camera/camera_scanner.h"
#include "infrastructure/services/media/barcode_reader.h"
#include "shared/async/virtual_time.h"
#include "support/wait_until.h"
#include "unit/components/camera/camera_fixtures.h"

#include <QTest>
#include <gtest/gtest.h>

#include <atomic>

namespace pdv {
namespace {

using namespace std::chrono_literals;

// The tests first run the decode function directly on drawn frames, then run the scanner around
// that same function with counters on both sides of it. A frame enters through the pushed source,
// is decoded, and its answer comes back later into the list of reads. Two clocks are at work: the
// decode takes real time, so a test waits for it, while the rest between attempts passes when the
// test advances the virtual clock. A test must therefore see the decode answered before it
// advances.
const QString kEan13 = QStringLiteral("7891000100103");
const QString kEan8 = QStringLiteral("96385074");

// The QR and Code 128 rows carry the same thirteen digits as the EAN-13 row, so it is the
// symbology and not the text that gets them refused. In the off-centre row the 300 pixel wide code
// covers about x 50 to 350, while the region starts at x 460.
TEST(BarcodeFrameDecoder, readsOnlyEanCodesInTheCentreSquare) {
    const QImage ean13 = test::drawBarcode(ZXing::BarcodeFormat::EAN13, kEan13, 300, 120);
    const struct {
        const char *name;
        QImage frame;
        std::optional<QString> text;
        QString format;
    } cases[] = {
        {"EAN-13", test::frameWith(ean13), kEan13, QStringLiteral("EAN13")},
        {"EAN-8", test::frameWith(test::drawBarcode(ZXing::BarcodeFormat::EAN8, kEan8, 240, 120)), kEan8,
         QStringLiteral("EAN8")},
        {"portrait frame", test::frameWith(ean13, QSize(720, 1280)), kEan13, QStringLiteral("EAN13")},
        {"QR code", test::frameWith(test::drawBarcode(ZXing::BarcodeFormat::QRCode, kEan13, 200, 200)), std::nullopt, {}},
        {"Code 128", test::frameWith(test::drawBarcode(ZXing::BarcodeFormat::Code128, kEan13, 300, 120)), std::nullopt,
         {}},
        // Sharp and whole, but at the side of the picture: outside the square the operator aims with.
        {"EAN-13 off centre", test::frameWith(ean13, QSize(1280, 720), QPoint(200, 360)), std::nullopt, {}},
        {"empty frame", test::frameWith(QImage()), std::nullopt, {}},
        {"null image", QImage(), std::nullopt, {}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        const std::optional<ScannedBarcode> read = decodeBarcodeFrame(k.frame);
        ASSERT_EQ(read.has_value(), k.text.has_value());
        // Both sides are empty here, as the assertion above compared them, so neither optional is
        // dereferenced.
        if (!read) continue;
        EXPECT_EQ(read->text, *k.text);
        EXPECT_EQ(read->format, k.format);
    }
}

TEST(BarcodeFrameDecoder, theRegionIsTheCentredSquareOfHalfTheShorterSide) {
    // Half of 720 is 360; the left edge is (1280 - 360) / 2 = 460 and the top (720 - 360) / 2 =
    // 180. The portrait size swaps the two.
    EXPECT_EQ(scanRegion(QSize(1280, 720)), QRect(460, 180, 360, 360));
    EXPECT_EQ(scanRegion(QSize(720, 1280)), QRect(180, 460, 360, 360));
    EXPECT_EQ(barcodeFormatName(512), QStringLiteral("EAN13"));
    EXPECT_EQ(barcodeFormatName(256), QStringLiteral("EAN8"));
    EXPECT_EQ(barcodeFormatName(8192), QStringLiteral("Unknown"));
}

class CameraScannerPacing : public ::testing::Test {
protected:
    // The body runs after the members are built, so the scanner starts on a complete source, clock
    // and decoder.
    CameraScannerPacing() { scanner.start(); }

    VirtualTime time;
    test::PushedFrames source;
    // Atomic, so the test can read the counts even while the decoder function runs on another
    // thread.
    std::atomic<int> attempts{0};
    std::atomic<int> finished{0};
    QStringList reads;
    QStringList errors;
    // Declared after the source, the clock, the counters and the lists its callbacks write to, so
    // it is destroyed before them.
    CameraScanner scanner{source, time,
                          [this](const QString &text, const QString &format) { reads << text + u'/' + format; },
                          [this](const QString &message) { errors << message; },
                          [this](const QImage &frame) {
                              // Counted before the decode, and finished after it, so a test can
                              // tell a decode that has begun from one that has ended.
                              ++attempts;
                              std::optional<ScannedBarcode> read = decodeBarcodeFrame(frame);
                              ++finished;
                              return read;
                          }};
    QImage ean13 = test::frameWith(test::drawBarcode(ZXing::BarcodeFormat::EAN13, kEan13, 300, 120));
    QImage blank = test::frameWith(QImage());
};

TEST_F(CameraScannerPacing, oneFrameAtATimeThenARestLongerAfterARead) {
    source.push(ean13);
    // Demand drops within the push itself; no event loop has run in between.
    EXPECT_FALSE(source.wanted());
    // Frames arriving during the decode are dropped, not queued.
    source.push(ean13);
    source.push(ean13);
    ASSERT_TRUE(test::waitUntil([&] { return !reads.isEmpty(); }, 10'000));
    EXPECT_EQ(attempts.load(), 1);
    EXPECT_EQ(reads, QStringList{kEan13 + QStringLiteral("/EAN13")});

    // After a read: 400 ms for the attempt and 400 ms more.
    time.advance(799ms);
    // One millisecond short of the 800, this frame must still be dropped, which the unchanged
    // attempt count shows.
    source.push(ean13);
    EXPECT_TRUE(scanner.busy());
    EXPECT_EQ(attempts.load(), 1);
    time.advance(1ms);
    EXPECT_FALSE(scanner.busy());
    EXPECT_TRUE(source.wanted());

    // After an attempt that reads nothing: 400 ms only.
    source.push(blank);
    // A blank frame reports nothing, so its end is seen in the finished count.
    ASSERT_TRUE(test::waitUntil([&] { return finished.load() == 2; }, 10'000));
    // The finished count rises inside the decoder function, before the scanner has set its rest
    // timer. Advancing without this second wait could move the clock too early and leave the rest
    // still pending after 400 ms.
    ASSERT_TRUE(test::waitUntil([&] { return time.pendingTimers() == 1; }, 10'000));
    time.advance(399ms);
    EXPECT_TRUE(scanner.busy());
    time.advance(1ms);
    EXPECT_FALSE(scanner.busy());
    EXPECT_EQ(reads.size(), 1);
}

TEST_F(CameraScannerPacing, aCameraFailureReachesTheOwnerAndStopEndsTheFrames) {
    source.fail(QStringLiteral("Câmera em uso por outro programa"));
    EXPECT_EQ(errors, QStringList{QStringLiteral("Câmera em uso por outro programa")});

    // Stopped while a decode runs: its answer is dropped and no rest is left pending.
    source.push(ean13);
    scanner.stop();
    ASSERT_TRUE(test::waitUntil([&] { return finished.load() == 1; }, 10'000));
    // Real time with the event loop running, so a late answer would have had its chance to arrive
    // before the checks that nothing did.
    QTest::qWait(50);
    EXPECT_TRUE(reads.isEmpty());
    EXPECT_EQ(time.pendingTimers(), 0u);
    source.push(ean13);
    EXPECT_EQ(attempts.load(), 1);
}

} // namespace
} // namespace pdv
