#pragma once
// The audio mixer: named groups with a volume, loaded from a JSON file.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One mixer group ("Master"); voices routed to it are scaled by its volume.
struct MixerGroup {
    std::string name;  ///< Group name.
    float volume = 1;  ///< Linear gain 0..1.
};

/// A mixer, e.g. "Total" with its group "Master".
struct Mixer {
    std::string name;                ///< Resource name of the mixer.
    std::vector<MixerGroup> groups;  ///< Its groups in file order (addresses stay stable).

    MixerGroup* findGroup(std::string_view groupName);  ///< Group by name, or null.
    /// Parses {"groups":[{"name":"Master","volume":1.0}]}; null (and an error line) if malformed.
    static std::shared_ptr<Mixer> parse(std::string_view json, std::string name);
};

}  // namespace engine
