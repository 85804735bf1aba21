#include "foundation/UserDao.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "foundation/CatalogueDao.h"
#include "foundation/ChordDao.h"
#include "foundation/FileIo.h"
#include "foundation/JsonRecord.h"
#include "foundation/Util.h"
#include "platform/Log.h"
#include "platform/StaticState.h"

namespace Dao {

namespace {

// Per-run state, put back by engine::resetStatics().
[[maybe_unused]] const bool kStaticsRegistered =
    engine::registerStaticReset([] { UserPortraitDao::portrait.reset(); });

}  // namespace
namespace {

std::string userFile(const char* name) {
    return Util::datapath::instance()->persistentPath + name;
}

// Reads a user file. Whatever cannot be read is logged, and a file that held something we
// could not read (all of it, or some values) is kept beside itself before the next write
// replaces it.
template <class R>
std::optional<R> readRecord(const std::string& path) {
    // No user file is ever this large; one that is is damaged and never read into memory.
    std::error_code ec;
    if (const auto size = std::filesystem::file_size(path, ec); !ec && size > kMaxUserFileBytes) {
        engine::Log::warning(Util::Escaped(path) + " is larger than " +
                             std::to_string(kMaxUserFileBytes >> 20) + " MB; defaults used");
        Util::KeepDamagedCopy(path);
        return std::nullopt;
    }
    const std::optional<std::string> text = Util::ReadWholeFile(path);
    if (!text) {
        engine::Log::warning("Cannot read " + path + "; defaults used");
        return std::nullopt;
    }
    Util::JsonReadReport report;
    std::optional<R> record = Util::FromJson<R>(*text, path, &report);
    if (report.blank) {
        engine::Log::warning("Empty " + path + "; defaults used");
    }
    if ((report.unreadable || report.badValues > 0) && !text->empty()) {
        Util::KeepDamagedCopy(path);
    }
    return record;
}

// The chords of the chord-bar file whose shapes can be played; the others are logged.
std::vector<Chord> playableChords(const ChordCollection& c, const std::string& path) {
    std::vector<Chord> chords;
    for (Chord& chord : c.GetChordList()) {
        const std::string why = chord.ShapeFault();
        if (why.empty()) {
            chords.push_back(std::move(chord));
        } else {
            engine::Log::warning("Chord " + std::to_string(chord.Id) + " of " + path +
                                 " refused (" + why + "): \"" + Util::Escaped(chord.Frets) +
                                 "\" / \"" + Util::Escaped(chord.Fingers) + "\"");
        }
    }
    return chords;
}

template <class R>
void writeRecord(const std::string& path, const R& record) {
    Util::WriteFileAtomic(path, Util::ToJson(record));
}

Guitar defaultGuitar() {
    return Guitar{"Acoustic", "Images/SkinAcoustic"};
}

// The catalogue's instrument of that name (its skin as the catalogue has it); with no readable
// catalogue, the stored guitar if its name is a plain folder name (its clips' folder).
std::optional<Guitar> knownGuitar(const Guitar& g) {
    const std::optional<Guitars> all = ReadCatalogueFile<Guitars>("Guitars.json");
    if (!all || all->guitarList.empty()) {
        return Util::IsSafeRelativeName(g.name) && g.name.find('/') == std::string::npos
                   ? std::optional<Guitar>(g)
                   : std::nullopt;
    }
    for (const Guitar& known : all->guitarList) {
        if (known.name == g.name) {
            return known;
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<Chord> UserChordDao::GetChordsFromFile() {
    const std::string path = Util::Util::instance()->GetRealStreamingPath("chord_collection.json");
    if (Util::FileExists(path)) {
        const std::optional<ChordCollection> c = readRecord<ChordCollection>(path);
        if (!c) {
            return {};
        }
        std::vector<Chord> chords = playableChords(*c, path);
        // The next save writes only the playable chords: the refused ones stay in a copy.
        if (chords.size() < c->GetChordList().size()) {
            Util::KeepDamagedCopy(path);
        }
        return chords;
    }
    std::vector<Chord> chords = ChordDao::GetHotChords();
    writeRecord(path, ChordCollection(chords));
    return chords;
}

void UserChordDao::WriteChordsFile(const std::vector<Chord>& chords) {
    const std::string path = Util::Util::instance()->GetRealStreamingPath("chord_collection.json");
    writeRecord(path, ChordCollection(chords));
}

Guitar UserGuitarDao::GetUserGuitar() {
    const std::string path = userFile("/user_guitar.json");
    if (Util::FileExists(path)) {
        std::optional<Guitar> g = readRecord<Guitar>(path);
        // A guitar without a name or picture (a damaged field) is no instrument to show, and
        // one the catalogue does not know has no clips and no skin: Acoustic plays instead.
        if (!g || g->name.empty() || g->bgPath.empty()) {
            return defaultGuitar();
        }
        std::optional<Guitar> known = knownGuitar(*g);
        if (!known) {
            engine::Log::warning("Unknown instrument \"" + Util::Escaped(g->name) + "\" in " +
                                 Util::Escaped(path) + "; Acoustic used");
            return defaultGuitar();
        }
        return std::move(*known);
    }
    const Guitar g = defaultGuitar();
    writeRecord(path, g);
    return g;
}

void UserGuitarDao::SetUserGuitar(const Guitar& guitar) {
    writeRecord(userFile("/user_guitar.json"), guitar);
}

UserPatterns UserPatternDao::GetUserPatternFromFile() {
    const std::string path = userFile("/UserPattern.json");
    if (Util::FileExists(path)) {
        std::optional<UserPatterns> p = readRecord<UserPatterns>(path);
        return p ? std::move(*p) : UserPatterns{};
    }
    const UserPatterns p{{0, 1, 2, 3, 4}};
    writeRecord(path, p);
    return p;
}

void UserPatternDao::WritePortraitFile(const std::vector<int>& PatIdx) {
    writeRecord(userFile("/UserPattern.json"), UserPatterns{PatIdx});
}

std::vector<UserSong> UserSongDao::GetUserSongList() {
    const std::string path = userFile("/user_song.json");
    if (Util::FileExists(path)) {
        std::optional<UserSonglist> l = readRecord<UserSonglist>(path);
        return l ? std::move(l->userSongList) : std::vector<UserSong>{};
    }
    writeRecord(path, UserSonglist{});
    return {};
}

void UserSongDao::AddUserSong(const UserSong& userSong) {
    std::vector<UserSong> list = GetUserSongList();
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const UserSong& s) { return s.ID == userSong.ID; });
    if (it != list.end()) {
        it->rank = userSong.rank;
    } else {
        list.push_back(userSong);
    }
    writeRecord(userFile("/user_song.json"), UserSonglist{std::move(list)});
}

std::shared_ptr<UserPortrait> UserPortraitDao::GetPortraitFromFile() {
    const std::string path = userFile("/userPortrait.json");
    if (Util::FileExists(path)) {
        std::optional<UserPortrait> p = readRecord<UserPortrait>(path);
        portrait = std::make_shared<UserPortrait>(p ? *p : UserPortrait{});
    } else {
        portrait = std::make_shared<UserPortrait>(UserPortrait::NewProfile());
        writeRecord(path, *portrait);
    }
    return portrait;
}

void UserPortraitDao::WritePortraitFile(const UserPortrait& portrait) {
    writeRecord(userFile("/userPortrait.json"), portrait);
}

}  // namespace Dao
