#include "foundation/CatalogueDao.h"

#include <filesystem>
#include <type_traits>

#include "foundation/FileIo.h"
#include "foundation/JsonRecord.h"
#include "foundation/Util.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace Dao {

namespace {

// Most entries a catalogue's list may hold: far above what is packaged, low enough that every
// screen built from it stays quick. Entries past the bound are left out with one log line.
template <class T>
void capList(std::vector<T>& list, size_t most, const std::string& file) {
    if (list.size() <= most) {
        return;
    }
    engine::Log::warning(Util::Escaped(file) + " holds " + std::to_string(list.size()) +
                         " entries; only the first " + std::to_string(most) + " are read");
    list.resize(most);
}

template <class R>
void capEntries(R& r, const std::string& file) {
    if constexpr (std::is_same_v<R, Songlist>) {
        capList(r.songList, kMaxCatalogueSongs, file);
    } else if constexpr (std::is_same_v<R, PatternList>) {
        capList(r.data, kMaxCatalogueEntries, file);
    } else if constexpr (std::is_same_v<R, ProgressionList>) {
        capList(r.progressions, kMaxCatalogueEntries, file);
    } else if constexpr (std::is_same_v<R, ScaleBank>) {
        capList(r.scaleList, kMaxCatalogueEntries, file);
    } else if constexpr (std::is_same_v<R, Guitars>) {
        capList(r.guitarList, kMaxCatalogueEntries, file);
    }
}

// The data folder's copy of `name`, or nothing when it is missing or over the size bound (a
// file that size is never read into memory).
std::optional<std::string> readBounded(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxCatalogueBytes) {
        engine::Log::warning(Util::Escaped(path) + " is larger than " +
                             std::to_string(kMaxCatalogueBytes >> 20) + " MB");
        return std::string();  // read as damaged
    }
    return Util::ReadWholeFile(path);
}

}  // namespace

template <class R>
std::optional<R> ReadCatalogueFile(const std::string& fileName) {
    const std::string path = Util::Util::instance()->GetRealStreamingPath(fileName);
    std::optional<std::string> text = readBounded(path);
    const std::optional<std::string> packaged =
        engine::Engine::current().resources().readText(fileName);
    if (text) {
        if (std::optional<R> r = text->empty() ? std::nullopt : Util::FromJson<R>(*text, path)) {
            capEntries(*r, path);
            return r;
        }
    }
    // A damaged copy is kept beside itself and replaced by the packaged catalogue.
    if (!packaged || packaged->size() > kMaxCatalogueBytes) {
        return std::nullopt;
    }
    if (text && Util::FileExists(path)) {
        Util::KeepDamagedCopy(path);
        engine::Log::warning("Damaged catalogue copy " + Util::Escaped(path) +
                             " replaced by the packaged one");
    }
    Util::WriteFileAtomic(path, *packaged);
    std::optional<R> r = Util::FromJson<R>(*packaged, fileName);
    if (r) {
        capEntries(*r, fileName);
    }
    return r;
}

#define SIX_CATALOGUE(R) template std::optional<R> ReadCatalogueFile<R>(const std::string&);
SIX_CATALOGUE(ChordCollection)
SIX_CATALOGUE(PatternList)
SIX_CATALOGUE(UserPatterns)
SIX_CATALOGUE(Songlist)
SIX_CATALOGUE(UserSonglist)
SIX_CATALOGUE(ScaleBank)
SIX_CATALOGUE(ProgressionList)
SIX_CATALOGUE(Guitar)
SIX_CATALOGUE(Guitars)
SIX_CATALOGUE(UserPortrait)
#undef SIX_CATALOGUE

std::vector<Pattern> PatternDao::GetAllPatternsFromFile() {
    auto r = ReadCatalogueFile<PatternList>("Patterns.json");
    return r ? std::move(r->data) : std::vector<Pattern>{};
}

std::vector<Song> SongDao::GetAllSongsFromFile() {
    auto r = ReadCatalogueFile<Songlist>("Songs.json");
    return r ? std::move(r->songList) : std::vector<Song>{};
}

std::vector<Progression> ProgressionDao::GetAllProgressionFromFile() {
    auto r = ReadCatalogueFile<ProgressionList>("CrdProgression.json");
    return r ? std::move(r->progressions) : std::vector<Progression>{};
}

std::vector<Scale> ScaleDao::GetAllScaleFromFile() {
    auto r = ReadCatalogueFile<ScaleBank>("ScaleBank.json");
    return r ? std::move(r->scaleList) : std::vector<Scale>{};
}

}  // namespace Dao
