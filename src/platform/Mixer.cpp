/*
 * Builds a mixer from JSON text and finds its groups by name. Text without a "groups" array gives
 * null, while a bad entry inside the array is only skipped.
 */
#include "platform/Mixer.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace engine {

// Of two groups with one name the first is found. The pointer leads into the vector, so adding
// groups can invalidate it.
MixerGroup* Mixer::findGroup(std::string_view groupName) {
    for (auto& g : groups)
        if (g.name == groupName)
            return &g;
    return nullptr;
}

std::shared_ptr<Mixer> Mixer::parse(std::string_view json, std::string name) {
    // With exceptions turned off, a syntax error yields a discarded value.
    const auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("groups") ||
        !doc["groups"].is_array()) {
        Log::error("Mixer \"" + name + "\" is malformed");
        return nullptr;
    }
    auto mixer = std::make_shared<Mixer>();
    mixer->name = std::move(name);
    for (auto& g : doc["groups"]) {
        if (!g.is_object() || !g.contains("name") || !g["name"].is_string())
            continue;
        MixerGroup group{g["name"].get<std::string>(), 1.0f};
        // A missing or non-numeric volume stays 1; 1.5 becomes 1.
        if (g.contains("volume") && g["volume"].is_number())
            group.volume = std::clamp(g["volume"].get<float>(), 0.0f, 1.0f);
        mixer->groups.push_back(group);
    }
    return mixer;
}

}  // namespace engine
