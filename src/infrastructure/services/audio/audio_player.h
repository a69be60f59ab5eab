#pragma once

#include <QString>

namespace pdv {

/// The platform's audio playback facility as the player service drives it: one sound at a time.
class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;
    virtual void setLowLatencyMode() = 0;
    /// Cuts off whatever is sounding.
    virtual void stop() = 0;
    /// Plays an application asset, such as "audios/bip.wav", from its start.
    virtual void play(const QString &assetPath) = 0;
};

} // namespace pdv
