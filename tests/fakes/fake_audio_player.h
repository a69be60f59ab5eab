#pragma once

#include "infrastructure/services/audio/audio_player.h"

#include <QStringList>

#include <memory>

namespace pdv::test {

/// Records what the player service asks of the platform player, in order: "mode", "stop", "play <asset>".
class FakeAudioPlayer final : public AudioPlayer {
public:
    explicit FakeAudioPlayer(std::shared_ptr<QStringList> calls) : m_calls(std::move(calls)) {}
    void setLowLatencyMode() override { m_calls->append(QStringLiteral("mode")); }
    void stop() override { m_calls->append(QStringLiteral("stop")); }
    void play(const QString &assetPath) override { m_calls->append(QStringLiteral("play ") + assetPath); }

private:
    std::shared_ptr<QStringList> m_calls;
};

} // namespace pdv::test
