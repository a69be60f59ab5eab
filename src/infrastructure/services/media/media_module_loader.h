#pragma once

#include "infrastructure/services/media/media_module.h"

#include <memory>

namespace pdv::media {

/// Starts reading the media module on the thread pool, once: the first sound or camera then finds it
/// mapped. Called where a screen that may use it is built.
void loadAhead();

/// The media module, read on this thread when nothing read it ahead; null where it is missing (logged once).
[[nodiscard]] MediaModule *module();

/// A player that asks the module for the platform's player at its first sound.
[[nodiscard]] std::unique_ptr<AudioPlayer> makeAudioPlayer();

} // namespace pdv::media
