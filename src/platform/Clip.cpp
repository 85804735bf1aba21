#include "platform/Clip.h"

#include <sndfile.h>

#include <system_error>

namespace engine {

std::shared_ptr<Clip> Clip::load(const std::filesystem::path& file, std::string resourcePath) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return nullptr;
    auto clip = std::make_shared<Clip>();
    clip->file = file;
    clip->resourcePath = std::move(resourcePath);
    SF_INFO info{};
    if (SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info)) {
        clip->sampleRate = info.samplerate;
        if (info.samplerate > 0)
            clip->length = double(info.frames) / info.samplerate;
        sf_close(f);
    }
    return clip;
}

}  // namespace engine
