/*
 * Checks a scanned code by its form alone and passes the beep on to the audio service it owns.
 */
#include "infrastructure/services/barcode/barcode_service.h"

#include "infrastructure/services/media/media_module_loader.h"
#include "shared/helpers/ascii_text.h"

namespace pdv {

BarcodeService::BarcodeService(std::unique_ptr<AudioPlayerService> audio) : m_audio(std::move(audio)) {}

std::optional<QString> BarcodeService::validateEan(const QString &scanned, const QSet<int> &lengths) {
    QString code = scanned.trimmed();
    // Trimming comes before the count: "12345678" with a line break after it passes as 8 digits if
    // the set holds 8, while a space inside fails the digit test.
    if (!ascii::allDigits(code) || !lengths.contains(int(code.size()))) return std::nullopt;
    return code;
}

QCoro::Task<> BarcodeService::playBeep() { co_await m_audio->play(); }

std::unique_ptr<BarcodeService> makeBarcodeService() {
    return std::make_unique<BarcodeService>(std::make_unique<AudioPlayerService>(
        QStringLiteral("audios/bip.wav"), media::makeAudioPlayer()));
}

} // namespace pdv
