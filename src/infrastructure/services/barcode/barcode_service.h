#pragma once

#include "infrastructure/services/audio/audio_player_service.h"

#include <QSet>
#include <QString>
#include <qcorotask.h>

#include <memory>
#include <optional>

namespace pdv {

/// Accepts scanned EAN codes by their form and beeps once a code is taken.
class BarcodeService {
public:
    explicit BarcodeService(std::unique_ptr<AudioPlayerService> audio);

    /// The trimmed text when it is digits only and its length is one the caller accepts (8 and 13 on the
    /// sale screens; 8, 13 and 14 in the product form); nothing otherwise. The check digit is not tested.
    [[nodiscard]] static std::optional<QString> validateEan(const QString &scanned, const QSet<int> &lengths);

    [[nodiscard]] QCoro::Task<> playBeep();

private:
    std::unique_ptr<AudioPlayerService> m_audio;
};

/// The bare service with its own player of "audios/bip.wav".
[[nodiscard]] std::unique_ptr<BarcodeService> makeBarcodeService();

} // namespace pdv
