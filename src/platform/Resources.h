#pragma once
// Packaged resources, loaded by path without extension from the assets folder only.

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/Clip.h"
#include "platform/EventTrack.h"
#include "platform/Mixer.h"
#include "platform/Picture.h"

namespace engine {

class Element;

/// Resources of one assets folder. A resource path is relative, '/'-separated, without
/// extension; "..", absolute paths, backslashes, NUL, empty paths and links leaving the folder
/// are refused (null result and a warning line).
class Resources {
  public:
    explicit Resources(std::filesystem::path assetsDir);
    const std::filesystem::path& assetsDir() const { return dir_; }  ///< The assets folder.

    /// The file for resourcePath with the first extension that exists (e.g. {".svg", ".png"}),
    /// or the path itself if it already ends in one of them; nullopt if refused or missing
    /// (a missing path is logged once).
    std::optional<std::filesystem::path> resolve(
        std::string_view resourcePath, std::initializer_list<std::string_view> exts) const;
    /// True if the path passes the safety rules (does not check existence).
    static bool isSafeRelative(std::string_view resourcePath);

    std::shared_ptr<Picture> picture(
        std::string_view path);                           ///< .svg/.png, cached; null if missing.
    std::shared_ptr<Clip> clip(std::string_view path);    ///< .ogg/.wav, cached; null if missing.
    std::shared_ptr<Mixer> mixer(std::string_view path);  ///< .json mixer, cached; null if missing.
    /// A MIDI event track (.mid/.midi), all tracks merged; start samples at sampleRate.
    std::shared_ptr<EventTrack> eventTrack(std::string_view path, int sampleRate = 44100);
    /// The file's separate tracks; nullopt if missing or not a MIDI file.
    std::optional<std::vector<EventTrack>> eventTracks(std::string_view path,
                                                       int sampleRate = 44100);

    /// Registers a template (a prefab built by code) under a resource path.
    void registerTemplate(std::string path, std::function<void(Element& root)> builder);
    bool hasTemplate(std::string_view path) const;  ///< True if registered.
    /// Builds a template as a new last child of parent, named after the path's last segment;
    /// an unknown path gives an empty element and an error line.
    Element& instantiate(std::string_view path, Element& parent);

    /// Whole packaged file by relative name with extension ("Songs.json"); same refusal rules.
    std::optional<std::string> readText(std::string_view fileName) const;
    /// Absolute path of a packaged file by relative name, if safe and present.
    std::optional<std::filesystem::path> file(std::string_view fileName) const;
    void clearCache();  ///< Forgets cached pictures, clips and mixers.

  private:
    std::filesystem::path dir_, canonicalDir_;
    std::map<std::string, std::shared_ptr<Picture>, std::less<>> pictures_;
    std::map<std::string, std::shared_ptr<Clip>, std::less<>> clips_;
    std::map<std::string, std::shared_ptr<Mixer>, std::less<>> mixers_;
    std::map<std::string, std::function<void(Element&)>, std::less<>> templates_;
    mutable std::set<std::string, std::less<>> missingLogged_;
};

/// Reads a whole file; nullopt if it is not a regular file or cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& file);

}  // namespace engine
