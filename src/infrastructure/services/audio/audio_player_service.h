#pragma once

#include "infrastructure/services/audio/audio_player.h"

#include <QString>
#include <qcorotask.h>

#include <memory>

namespace pdv {

/// Plays one sound asset with low latency; a new play cuts off the one still sounding.
class AudioPlayerService {
public:
    AudioPlayerService(QString assetPath, std::unique_ptr<AudioPlayer> player);

    /// Sets low latency on the first call, stops the player, then plays the asset from its start.
    /// Errors of the audio facility reach the caller.
    [[nodiscard]] QCoro::Task<> play();

    [[nodiscard]] const QString &assetPath() const noexcept { return m_assetPath; }

private:
    QString m_assetPath;
    std::unique_ptr<AudioPlayer> m_player;
    bool m_modeSet = false;
};

} // namespace pdv
