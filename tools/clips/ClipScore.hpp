#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Clips {

/// One MIDI-like instruction of a clip's score, at a time in seconds from the clip start.
struct ScoreEvent {
    /// What the event does to its channel.
    enum class Kind { Program, NoteOn, NoteOff, PitchBend };
    double time = 0.0;         ///< seconds from the clip start
    Kind kind = Kind::NoteOn;  ///< what happens
    int channel = 0;           ///< synth channel, 0..15
    int value = 0;             ///< GM program (0-based), MIDI key, or bend 0..16383
    int velocity = 0;          ///< note-on velocity 1..127, unused otherwise
};

/// A string of a tone clip whose pitch the renderer tunes: the notes of one channel.
struct TunedVoice {
    int channel = 0;     ///< synth channel of the string's notes
    double hz = 0.0;     ///< equal-tempered pitch of the string (A4 = 440 Hz)
    double cents = 0.0;  ///< intended offset from `hz` (a twelve-string course's detune)
    /// Tuned where it is heard: by the partial at `hz` in the whole clip, after the voices
    /// before it (a twelve-string's octave string, which shares that partial with the main
    /// string's second harmonic); otherwise by its own fundamental, sounding alone.
    bool inMix = false;
};

/// Everything needed to render one clip file.
struct ClipJob {
    std::string relPath;   ///< output path under the Audios folder, e.g. "Acoustic/27.ogg"
    double length = 0.0;   ///< clip length in seconds
    double fadeOut = 0.0;  ///< length of the closing fade in seconds
    std::vector<ScoreEvent> events;  ///< sorted by time
    double pitchHz = 0.0;  ///< the pitch the clip is heard at (its main string); 0 when none
    std::vector<TunedVoice> voices;  ///< strings tuned one by one; empty for effect clips
    /// Rendered from the second sound font, whose samples of this instrument hold their pitch
    /// (the first font's waver by several cents within a tone).
    bool secondFont = false;
};

/// Version of the clip recipes; bump when the musical content or processing changes.
inline constexpr int kRendererVersion = 9;

/// Lowest and highest tone number with a clip per instrument.
inline constexpr int kFirstTone = 3;
inline constexpr int kLastTone = 52;

/// MIDI key of a tone number (tone 3 is E2 = MIDI 40).
constexpr int midiKeyOfTone(int tone) {
    return tone + 37;
}

/// Pitch-bend value for a shift in cents under the default +/-2 semitone range, clamped.
int bendForCents(double cents);

/// GM program (0-based) of a named instrument, or -1 when the name is unknown.
int gmProgramOf(const std::string& instrument);

/// The 50 tone clips of one instrument; throws std::invalid_argument for an unknown name.
std::vector<ClipJob> toneJobs(const std::string& instrument);

/// The mute, scoring, start and intro clips, which belong to no instrument.
std::vector<ClipJob> effectJobs();

/// A digest of every job's content, so the stamp changes when any recipe does.
std::uint64_t digestOf(const std::vector<ClipJob>& jobs);

}  // namespace Clips
