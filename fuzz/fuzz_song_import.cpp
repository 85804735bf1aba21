// The song tool's import of a user's MIDI file, into a fresh data folder: whatever the bytes,
// the import refuses them with a reason or adds a song that the game loads and accepts, and
// the catalogue it wrote reads back.
#include <SQLiteCpp/SQLiteCpp.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "FuzzFolder.h"
#include "SongFiles.h"
#include "platform/Log.h"
#include "songgame/SongCheck.h"

namespace {

namespace fs = std::filesystem;

// A small assets folder made once: an empty song list, a chord table and a clip name for
// every tone (the song check asks only whether a clip exists).
const fs::path& assets() {
    static const fs::path dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "six_fuzz_assets_XXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr) {
            abort();
        }
        const fs::path d = tmpl;
        std::ofstream(d / "Songs.json") << R"({"songList":[]})";
        std::ifstream sql(SIX_FUZZ_CHORDS_SQL);
        std::stringstream text;
        text << sql.rdbuf();
        SQLite::Database db((d / "chords.db").string(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(text.str());
        fs::create_directories(d / "Audios" / "Acoustic");
        for (int tone = 0; tone <= 60; ++tone) {
            std::ofstream(d / "Audios" / "Acoustic" / (std::to_string(tone) + ".wav"));
        }
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(assets(), ec);
        });
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Log::setEcho(false), true);
    (void)quiet;
    engine::Log::clear();
    const fuzz::Folder folder;
    const fs::path file =
        folder.put("song.mid", std::string_view(reinterpret_cast<const char*>(data), size));
    const fs::path dataDir = folder.path() / "data";
    std::string why;
    const std::optional<Song> song =
        songtool::importSong(file, assets(), dataDir, songtool::ImportOptions{}, &why);
    if (!song) {
        if (why.empty()) {
            abort();  // a refusal must say why
        }
        return 0;
    }
    // What was imported is what the game reads next: the catalogue and the song's tracks.
    const std::optional<Songlist> list = songtool::readCatalogue(assets(), dataDir);
    if (!list || list->songList.size() != 1 || list->songList[0].path != song->path) {
        abort();
    }
    engine::Resources res(assets());
    const Logic::SongCheckResult check = Logic::checkSong(*song, 0, res, dataDir, "Acoustic");
    if (!check) {
        abort();  // an import the game would refuse
    }
    return 0;
}
