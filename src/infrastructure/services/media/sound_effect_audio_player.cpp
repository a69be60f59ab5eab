/*
 * Plays one sound at a time through a single QSoundEffect. The source is replaced only when the
 * asset differs, so repeating a sound reuses the loaded one.
 */
#include "infrastructure/services/media/sound_effect_audio_player.h"

#include <QSoundEffect>
#include <QUrl>

namespace pdv {

SoundEffectAudioPlayer::SoundEffectAudioPlayer() : m_effect(std::make_unique<QSoundEffect>()) {}

SoundEffectAudioPlayer::~SoundEffectAudioPlayer() = default;

void SoundEffectAudioPlayer::stop() { m_effect->stop(); }

void SoundEffectAudioPlayer::play(const QString &assetPath) {
    const QUrl source(QStringLiteral("qrc:/") + assetPath);
    if (m_effect->source() != source) m_effect->setSource(source);
    m_effect->play();
}

} // namespace pdv
