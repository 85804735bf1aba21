#include "foundation/UserDao.h"

#include <algorithm>

#include "foundation/ChordDao.h"
#include "foundation/FileIo.h"
#include "foundation/JsonRecord.h"
#include "foundation/Util.h"

namespace Dao {
namespace {

std::string userFile(const char* name) {
    return Util::datapath::instance()->persistentPath + name;
}

template <class R>
std::optional<R> readRecord(const std::string& path) {
    const std::optional<std::string> text = Util::ReadWholeFile(path);
    if (!text) {
        return std::nullopt;
    }
    return Util::FromJson<R>(*text, path);
}

template <class R>
void writeRecord(const std::string& path, const R& record) {
    Util::WriteFileAtomic(path, Util::ToJson(record));
}

Guitar defaultGuitar() {
    return Guitar{"Acoustic", "Images/SkinAcoustic"};
}

}  // namespace

std::vector<Chord> UserChordDao::GetChordsFromFile() {
    const std::string path = Util::Util::instance()->GetRealStreamingPath("chord_collection.json");
    if (Util::FileExists(path)) {
        const std::optional<ChordCollection> c = readRecord<ChordCollection>(path);
        return c ? c->GetChordList() : std::vector<Chord>{};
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
        return g ? std::move(*g) : defaultGuitar();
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
