#pragma once
// Renders what a perfectly played song sounds like, from its tracks and the clip bank, to a
// WAV file for listening and note detection.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "songgame/SongCheck.h"

namespace songtool {

/// A clip as mono samples at its own rate.
struct MonoClip {
    std::vector<float> samples;  ///< mono, -1..1
    int rate = 0;                ///< samples per second
};

/// The clips of one instrument, each read once: assets/Audios/<instrument>/<tone>.ogg|.wav.
class ClipBank {
  public:
    ClipBank(std::filesystem::path assetsDir, std::string instrument);
    /// The clip of a tone, or null if it has none.
    const MonoClip* clip(int tone);

  private:
    std::filesystem::path dir_;
    std::map<int, MonoClip> clips_;
};

/// How a song is mixed.
struct MixOptions {
    bool withBass = true;       ///< the bass track plays
    float melodyVolume = 0.0f;  ///< level of the tune's voice (melody track), 0 = silent
    double maxSeconds = 0;      ///< each start sounds at most this long (0 = whole clip)
};

/// Mixes the tones of every note at its start sample, the bass and the tune's voice at their
/// samples, each tone through one voice that restarts (as the game's tone bank plays them; the
/// tune has voices of its own); mono at sampleRate. Empty and *why when a clip is missing.
std::vector<float> mixSong(const Logic::SongTracks& tracks, int sampleRate, ClipBank& clips,
                           const MixOptions& options, std::string* why);

/// Mixes the song (mixSong, whole clips, the tune's voice at `melodyVolume`) and writes it as
/// 16-bit mono WAV. False and *why when a clip is missing or the file cannot be written.
bool renderSong(const Logic::SongTracks& tracks, int sampleRate,
                const std::filesystem::path& assetsDir, const std::string& instrument,
                bool withBass, const std::filesystem::path& wav, std::string* why,
                float melodyVolume = 0.0f);

}  // namespace songtool
