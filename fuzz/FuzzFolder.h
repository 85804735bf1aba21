#pragma once
// A private temporary folder for one fuzz input, for readers that take a file. libFuzzer ends
// its process without running destructors, so the folder lives only as long as one input.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzz {

/// A fresh folder under the system's temporary folder, removed with the object.
class Folder {
  public:
    /// Makes the folder; aborts when it cannot (nothing could be tested).
    Folder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "six_fuzz_XXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr) {
            abort();
        }
        path_ = tmpl;
    }
    /// Removes the folder and everything in it.
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    /// The folder.
    const std::filesystem::path& path() const { return path_; }

    /// Writes `bytes` to `name` in the folder, replacing it; returns its path.
    std::filesystem::path put(const std::string& name, std::string_view bytes) const {
        const std::filesystem::path p = path_ / name;
        std::ofstream(p, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return p;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace fuzz
