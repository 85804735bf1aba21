#pragma once
// A private temporary folder for the whole fuzzing process, for readers that take a file.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzz {

/// The folder, made on first use under the system's temporary folder; removed at exit.
inline const std::filesystem::path& folder() {
    struct Folder {
        std::filesystem::path path;
        Folder() {
            std::string tmpl =
                (std::filesystem::temp_directory_path() / "six_fuzz_XXXXXX").string();
            if (mkdtemp(tmpl.data()) == nullptr) {
                abort();
            }
            path = tmpl;
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static Folder f;
    return f.path;
}

/// Writes `bytes` to `name` in the folder, replacing it; returns its path.
inline std::filesystem::path put(const std::string& name, std::string_view bytes) {
    const std::filesystem::path p = folder() / name;
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<long>(bytes.size()));
    return p;
}

}  // namespace fuzz
