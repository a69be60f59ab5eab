/*
 * Plays one asset through a player it owns.
 */
#include "infrastructure/services/audio/audio_player_service.h"

namespace pdv {

AudioPlayerService::AudioPlayerService(QString assetPath, std::unique_ptr<AudioPlayer> player)
    : m_assetPath(std::move(assetPath)), m_player(std::move(player)) {}

QCoro::Task<> AudioPlayerService::play() {
    if (!m_modeSet) {
        m_player->setLowLatencyMode();
        // Set only after the call returns, so a throw leaves the mode to be tried again at the
        // next play.
        m_modeSet = true;
    }
    m_player->stop();
    m_player->play(m_assetPath);
    co_return;
}

} // namespace pdv
