#pragma once

#include "infrastructure/services/audio/audio_player.h"

#include <memory>

class QSoundEffect;

namespace pdv {

/// Plays application assets (compiled in under ":/") through QtMultimedia's low-latency QSoundEffect.
class SoundEffectAudioPlayer final : public AudioPlayer {
public:
    SoundEffectAudioPlayer();
    ~SoundEffectAudioPlayer() override;

    /// QSoundEffect is the low-latency facility already: nothing to switch.
    void setLowLatencyMode() override {}
    void stop() override;
    /// Loads the asset on first use; QSoundEffect starts playing once it has loaded.
    void play(const QString &assetPath) override;

private:
    std::unique_ptr<QSoundEffect> m_effect;
};

} // namespace pdv
