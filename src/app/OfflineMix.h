#pragma once
// Renders the voices a headless run started into a WAV file, offline.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Resources.h"
#include "platform/headless/Headless.h"

namespace app {

/// Output rate of the offline mix, Hz.
inline constexpr int kMixRate = 44100;

/// Mixes the recorded voice events into a 16-bit stereo WAV at kMixRate: each start plays its
/// clip from the beginning until the voice's next start or stop, the clip's end or `endTime`
/// (s); every sample is scaled by the event's volume (which already holds the voice's mixer
/// group volume), then limited to full scale. Clips are decoded with libsndfile (mono clips go to
/// both channels, other rates are resampled). Returns false and sets `error` if the WAV cannot be
/// written; a clip that cannot be read is skipped with a warning.
bool writeOfflineMix(const std::vector<engine::AudioEvent>& events, engine::Resources& resources,
                     double endTime, const std::filesystem::path& wav, std::string& error);

}  // namespace app
