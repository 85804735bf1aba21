#include "foundation/CatalogueDao.h"

#include "foundation/FileIo.h"
#include "foundation/JsonRecord.h"
#include "foundation/Util.h"

namespace Dao {

template <class R>
std::optional<R> ReadCatalogueFile(const std::string& fileName) {
    const std::string path = Util::Util::instance()->GetRealStreamingPath(fileName);
    const std::optional<std::string> text = Util::ReadWholeFile(path);
    if (!text) {
        return std::nullopt;
    }
    return Util::FromJson<R>(*text, path);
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
