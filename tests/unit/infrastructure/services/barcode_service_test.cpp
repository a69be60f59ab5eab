/*
 * Checks what BarcodeService makes of scanned text and how it drives the beep. The validation test
 * runs raw scans through a table, each with the lengths its caller accepts. The beep test reads a
 * call list shared with a fake player, and the last test looks at the sound's header through Qt's
 * resource system.
 */
#include "fakes/fake_audio_player.h"
#include "infrastructure/services/barcode/barcode_service.h"
#include "support/run_task.h"

#include <QFile>
#include <gtest/gtest.h>

namespace pdv {
namespace {

TEST(BarcodeService, validateEanAcceptsTrimmedDigitsOfAnAcceptedLength) {
    const QSet<int> venda{8, 13};
    const QSet<int> produto{8, 13, 14};
    struct Case {
        const char *scanned;
        QSet<int> lengths;
        std::optional<QString> code;
    };
    // Whitespace around a scan is dropped before the length counts, while a space or hyphen inside
    // refuses it. The same 14 digits pass with produto and fail with venda, and an empty set
    // accepts no length. The eight non-ASCII digits are refused although Unicode classes them as
    // digits.
    const Case cases[] = {
        {"  7891234567895 ", venda, QStringLiteral("7891234567895")},
        {"\t12345670\n", venda, QStringLiteral("12345670")},
        {"789123456789", venda, std::nullopt},
        {"78912345678951", venda, std::nullopt},
        {"78912345678951", produto, QStringLiteral("78912345678951")},
        {"789123456789A", venda, std::nullopt},
        {"7891234-567895", produto, std::nullopt},
        {"7891 234567895", venda, std::nullopt},
        {"\u0667\u0668\u0669\u0661\u0662\u0663\u0664\u0665", venda, std::nullopt},
        {"", venda, std::nullopt},
        {"   ", venda, std::nullopt},
        {"12345670", {}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scanned);
        EXPECT_EQ(BarcodeService::validateEan(QString::fromUtf8(c.scanned), c.lengths), c.code);
    }
}

TEST(BarcodeService, beepSetsTheModeOnceAndStopsBeforeEachPlay) {
    auto calls = std::make_shared<QStringList>();
    BarcodeService service(std::make_unique<AudioPlayerService>(QStringLiteral("audios/bip.wav"),
                                                                std::make_unique<test::FakeAudioPlayer>(calls)));
    test::runTask(service.playBeep());
    test::runTask(service.playBeep());
    EXPECT_EQ(*calls, (QStringList{QStringLiteral("mode"), QStringLiteral("stop"), QStringLiteral("play audios/bip.wav"),
                                   QStringLiteral("stop"), QStringLiteral("play audios/bip.wav")}));
}

TEST(BarcodeService, theBeepAssetIsAWaveCompiledIntoTheProgram) {
    QFile asset(QStringLiteral(":/audios/bip.wav"));
    ASSERT_TRUE(asset.open(QIODevice::ReadOnly));
    // The RIFF tag fills bytes 0 to 3, the size bytes 4 to 7 and the form type bytes 8 to 11.
    const QByteArray header = asset.read(12);
    EXPECT_TRUE(header.startsWith("RIFF"));
    EXPECT_EQ(header.mid(8, 4), QByteArray("WAVE"));
}

} // namespace
} // namespace pdv
