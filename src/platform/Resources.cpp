/*
 * Finds and loads resources by relative path from one assets folder, and builds element trees from
 * registered builder functions. The file lookups go through resolve(), which first checks the
 * path's text, then tries candidate names in order, then checks where the file found really lies.
 * Pictures, clips and mixers are kept in maps under the path as asked for; a failed load is not
 * kept, so the next request tries again. Templates live in a map of their own and touch no file.
 */
#include "platform/Resources.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/Element.h"
#include "platform/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

fs::path canonicalOrSelf(const fs::path& p) {
    std::error_code ec;
    // Follows links in the part of the path that exists, so a path that is not there yet still
    // gets a comparable form.
    fs::path c = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : c;
}

// True if p lies inside dir (both canonical), compared component by component.
bool inside(const fs::path& dir, const fs::path& p) {
    // Comparing whole components keeps /data/assets2/a.png out of /data/assets, which a plain text
    // prefix test would let in.
    auto d = dir.begin(), q = p.begin();
    for (; d != dir.end(); ++d, ++q) {
        if (d->empty() && std::next(d) == dir.end())
            break;  // a trailing separator of the folder
        if (q == p.end() || *d != *q)
            return false;
    }
    // Components must remain after the folder's own, so the folder itself does not count as
    // inside.
    return q != p.end();
}

bool endsWith(std::string_view s, std::string_view tail) {
    // The length test comes first because the unsigned subtraction would wrap for a tail longer
    // than s.
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

std::optional<std::string> readFile(const fs::path& file) {
    std::error_code ec;
    // A folder opens as a stream on some systems and reads as empty.
    if (file.empty() || !fs::is_regular_file(file, ec))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream ss;
    // An empty file inserts nothing and sets failbit on ss, not on in, so it gives an empty string
    // rather than nullopt.
    ss << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return std::move(ss).str();
}

// canonicalDir_ is computed from dir_, so dir_ must stay declared before it in the class.
Resources::Resources(fs::path assetsDir)
    : dir_(std::move(assetsDir)), canonicalDir_(canonicalOrSelf(fs::absolute(dir_))) {}

bool Resources::isSafeRelative(std::string_view p) {
    if (p.empty() || p.find('\0') != std::string_view::npos ||
        p.find('\\') != std::string_view::npos || p.front() == '/')
        return false;
    const fs::path path{std::string(p)};
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory())
        return false;
    size_t start = 0;
    // Looks at each '/'-separated part, so "a/../b" is refused while "a..b" passes. With "a/" the
    // last start equals p.size(), where substr() is still valid and gives an empty part.
    while (start <= p.size()) {
        const size_t slash = p.find('/', start);
        const std::string_view part = p.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == "..")
            return false;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return true;
}

std::optional<fs::path> Resources::resolve(std::string_view resourcePath,
                                           std::initializer_list<std::string_view> exts) const {
    if (!isSafeRelative(resourcePath)) {
        Log::warning("Refused resource path \"" + Log::escaped(resourcePath) + "\"");
        return std::nullopt;
    }
    std::vector<std::string> candidates;
    // A path that already has an accepted extension is tried as it stands first: "a/b.png" with
    // .svg and .png gives "a/b.png", "a/b.png.svg", "a/b.png.png".
    for (auto ext : exts)
        if (endsWith(resourcePath, ext))
            candidates.emplace_back(resourcePath);
    for (auto ext : exts)
        candidates.push_back(std::string(resourcePath) + std::string(ext));
    // Without extensions the name is taken literally, which is what file() relies on.
    if (exts.size() == 0)
        candidates.emplace_back(resourcePath);
    for (auto& c : candidates) {
        const fs::path full = dir_ / c;
        std::error_code ec;
        if (!fs::is_regular_file(full, ec))
            continue;
        // a link may point anywhere: only what really lies in the folder counts
        if (!inside(canonicalDir_, canonicalOrSelf(fs::absolute(full)))) {
            Log::warning("Refused resource outside the assets folder: \"" + Log::escaped(c) + "\"");
            return std::nullopt;
        }
        return full;
    }
    // insert() reports true just for a path's first miss, so polling for an absent file logs one
    // line; refused paths warn on each call.
    if (missingLogged_.insert(std::string(resourcePath)).second)
        Log::warning("Missing resource \"" + Log::escaped(resourcePath) + "\"");
    return std::nullopt;
}

std::shared_ptr<Picture> Resources::picture(std::string_view path) {
    // The key is the path as written: "a" and "a.png" may name the same file but get separate
    // entries.
    if (auto it = pictures_.find(path); it != pictures_.end())
        return it->second;
    auto file = resolve(path, {".svg", ".png"});
    if (!file)
        return nullptr;
    auto pic = Picture::load(*file, std::string(path));
    if (pic)
        pictures_.emplace(std::string(path), pic);
    return pic;
}

std::shared_ptr<Clip> Resources::clip(std::string_view path) {
    if (auto it = clips_.find(path); it != clips_.end())
        return it->second;
    auto file = resolve(path, {".ogg", ".wav"});
    if (!file)
        return nullptr;
    auto clip = Clip::load(*file, std::string(path));
    if (clip)
        clips_.emplace(std::string(path), clip);
    return clip;
}

std::shared_ptr<Mixer> Resources::mixer(std::string_view path) {
    if (auto it = mixers_.find(path); it != mixers_.end())
        return it->second;
    auto file = resolve(path, {".json"});
    if (!file)
        return nullptr;
    auto text = readFile(*file);
    if (!text)
        return nullptr;
    const std::string p(path);
    // The mixer is named after the last path segment: "audio/Main" gives "Main", and a path
    // without a slash is used whole.
    auto mixer =
        Mixer::parse(*text, p.substr(p.rfind('/') == std::string::npos ? 0 : p.rfind('/') + 1));
    if (mixer)
        mixers_.emplace(p, mixer);
    return mixer;
}

// Nothing is cached here: each call reads and parses the file again at the given sample rate.
std::optional<std::vector<EventTrack>> Resources::eventTracks(std::string_view path,
                                                              int sampleRate) {
    auto file = resolve(path, {".mid", ".midi"});
    if (!file)
        return std::nullopt;
    auto bytes = readFile(*file);
    if (!bytes)
        return std::nullopt;
    auto tracks = MidiReader::read(*bytes, sampleRate);
    if (!tracks)
        Log::error("Not a MIDI file: \"" + Log::escaped(path) + "\"");
    return tracks;
}

std::shared_ptr<EventTrack> Resources::eventTrack(std::string_view path, int sampleRate) {
    auto file = resolve(path, {".mid", ".midi"});
    if (!file)
        return nullptr;
    auto bytes = readFile(*file);
    if (!bytes)
        return nullptr;
    auto track = MidiReader::readMerged(*bytes, sampleRate);
    if (!track) {
        Log::error("Not a MIDI file: \"" + Log::escaped(path) + "\"");
        return nullptr;
    }
    return std::make_shared<EventTrack>(std::move(*track));
}

void Resources::registerTemplate(std::string path, std::function<void(Element&)> builder) {
    templates_[std::move(path)] = std::move(builder);
}

bool Resources::hasTemplate(std::string_view path) const {
    return templates_.find(path) != templates_.end();
}

Element& Resources::instantiate(std::string_view path, Element& parent) {
    const size_t slash = path.rfind('/');
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    // Everything of the template exists before any of its components wakes.
    BuildScope scope;
    Element& root = parent.createChild(std::move(name));
    auto it = templates_.find(path);
    // The child already exists at this point, so an unknown path still returns a valid, empty
    // element under parent.
    if (it == templates_.end()) {
        Log::error("No template \"" + Log::escaped(path) + "\"");
        return root;
    }
    // Works on a copy because registering this same path again from inside the builder would
    // replace the stored function while it runs.
    auto builder = it->second;  // the builder may register more templates
    builder(root);
    return root;
}

std::optional<fs::path> Resources::file(std::string_view fileName) const {
    return resolve(fileName, {});
}

std::optional<std::string> Resources::readText(std::string_view fileName) const {
    auto f = file(fileName);
    return f ? readFile(*f) : std::nullopt;
}

// Objects still held elsewhere live on through their shared_ptr, but a later request loads a new,
// separate one. Templates and the record of missing paths stay.
void Resources::clearCache() {
    pictures_.clear();
    clips_.clear();
    mixers_.clear();
}

}  // namespace engine
