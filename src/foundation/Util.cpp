/*
 * Finds packaged files in the persistent folder, copying them there on first use. Both singletons
 * read that folder from the device on construction and again in awake(); GetRealStreamingPath()
 * hands its own copy to ResolvePackagedFile().
 */
#include "foundation/Util.h"

#include "foundation/FileIo.h"
#include "platform/Device.h"
#include "platform/Resources.h"

namespace Util {
namespace {

std::string persistentFolder() {
    return engine::Engine::current().device().persistentDataPath().string();
}

}  // namespace

std::string ResolvePackagedFile(const std::string& folder, std::string_view name) {
    // Checked before the name is joined to the folder or used to read a resource.
    if (!IsSafeRelativeName(name)) {
        engine::Log::error("Refused packaged file name: " + std::string(name));
        return {};
    }
    const std::string path = folder + "/" + std::string(name);
    // An existing file wins, so changes saved to it are kept.
    if (FileExists(path)) {
        return path;
    }
    engine::Log::info("Database not in Persistent path");
    const std::optional<std::string> bytes = engine::Engine::current().resources().readText(name);
    if (!bytes) {
        engine::Log::error("Packaged file missing: " + std::string(name));
        // The path comes back although no file is there, so callers must still handle a failed
        // read.
        return path;
    }
    // Never over a copy another process (the song tool) made meanwhile.
    if (WriteFileIfAbsent(path, *bytes)) {
        engine::Log::info("Database written");
    }
    return path;
}

Util::Util() : persistentPath(persistentFolder()) {}

void Util::awake() {
    persistentPath = persistentFolder();
}

std::string Util::GetRealStreamingPath(const std::string& originalPath) {
    return ResolvePackagedFile(persistentPath, originalPath);
}

datapath::datapath() : persistentPath(persistentFolder()) {}

void datapath::awake() {
    persistentPath = persistentFolder();
}

}  // namespace Util
