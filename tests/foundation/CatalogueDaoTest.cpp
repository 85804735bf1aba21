/*
 * Checks how the catalogue readers choose between a packaged file and its copy in the data folder.
 * A read first makes the copy if there is none and then works from it; a copy that is damaged or
 * too large is set aside and replaced from the package. The tests arrange the two sides through
 * assetFile() and dataFile(), then judge a read by its result, by the files left behind and by the
 * log. The log is cleared before a read whose messages matter, because earlier reads write to it
 * too.
 */
#include "FoundationFixture.h"
#include "foundation/CatalogueDao.h"
#include "foundation/Util.h"
#include "platform/Log.h"

namespace {

using namespace Dao;
using CatalogueDaoTest = FoundationTest;

TEST_F(CatalogueDaoTest, ReadsEachCatalogue) {
    // The packaged test files hold one entry per catalogue, a count the damaged-copy test below
    // also relies on.
    const auto songs = SongDao::GetAllSongsFromFile();
    ASSERT_EQ(songs.size(), 1u);
    EXPECT_EQ(songs[0].sampleRate, 44100);
    const auto patterns = PatternDao::GetAllPatternsFromFile();
    ASSERT_EQ(patterns.size(), 1u);
    EXPECT_EQ(patterns[0].times, (std::vector<int>{0, 480}));
    const auto progressions = ProgressionDao::GetAllProgressionFromFile();
    ASSERT_EQ(progressions.size(), 1u);
    EXPECT_EQ(progressions[0].cid, (std::vector<int>{1, 1051, 1355, 751}));
    const auto scales = ScaleDao::GetAllScaleFromFile();
    ASSERT_EQ(scales.size(), 1u);
    EXPECT_EQ(scales[0].mode.size(), 7u);
    const auto guitars = ReadCatalogueFile<Guitars>("Guitars.json");
    // Guards the dereference below: the reader's result has to be tested before use.
    ASSERT_TRUE(guitars);
    EXPECT_EQ(guitars->guitarList.at(0).bgPath, "Images/SkinAcoustic");
}

TEST_F(CatalogueDaoTest, CopiesOnFirstUseAndAgainAfterDeletion) {
    SongDao::GetAllSongsFromFile();
    const auto lines = logTexts();
    // The first access also creates the temporary Util instance.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Database not in Persistent path");
    EXPECT_EQ(lines[2], "Database written");
    EXPECT_EQ(slurp(dataFile("Songs.json")), slurp(assetFile("Songs.json")));

    // Once copied, the persistent copy wins over a changed packaged file.
    put(assetFile("Songs.json"), R"({"songList":[]})");
    engine::Log::clear();
    // The packaged list is now empty, so a size of 1 proves that the copy was read; the empty log
    // shows that nothing was copied again.
    EXPECT_EQ(SongDao::GetAllSongsFromFile().size(), 1u);
    EXPECT_TRUE(logTexts().empty());

    std::filesystem::remove(dataFile("Songs.json"));
    EXPECT_TRUE(SongDao::GetAllSongsFromFile().empty());
    EXPECT_EQ(logTexts(),
              (std::vector<std::string>{"Database not in Persistent path", "Database written"}));
    EXPECT_EQ(slurp(dataFile("Songs.json")), R"({"songList":[]})");
}

TEST_F(CatalogueDaoTest, MissingEverywhereGivesEmptyListAndError) {
    std::filesystem::remove(assetFile("ScaleBank.json"));
    EXPECT_TRUE(ScaleDao::GetAllScaleFromFile().empty());
    EXPECT_TRUE(engine::Log::contains(engine::LogLevel::Error, "ScaleBank.json"));
    EXPECT_FALSE(engine::Log::contains("Database written"));
    // A failed copy must not leave a file behind under the catalogue's name.
    EXPECT_FALSE(std::filesystem::exists(dataFile("ScaleBank.json")));
}

// A damaged or oversized copy is kept beside itself and the packaged catalogue takes its
// place, so the lists are never empty for ever.
TEST_F(CatalogueDaoTest, DamagedCopyIsKeptAndThePackagedOneIsUsed) {
    // Well-formed JSON that is nothing but blanks inside the list. With the text around them it is
    // 15 bytes over the limit, so size is the only reason to refuse it.
    const std::string huge = R"({"songList":[)" + std::string(kMaxCatalogueBytes, ' ') + "]}";
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Patterns.json", R"({"data":[{"bpm":90,)"},
        {"Songs.json", R"({"songList":[{"name":)"},
        {"ScaleBank.json", "\x01\x02"},
        {"CrdProgression.json", "[1,2"},
        {"Songs.json", huge}};
    for (const auto& [name, bytes] : cases) {
        // Songs.json appears twice in the table, so files set aside by earlier cases are removed
        // first; otherwise the search below could pick up the wrong one.
        for (const auto& f : std::filesystem::directory_iterator(dataFile("")))
            if (f.path().filename().string().find(".damaged-") != std::string::npos)
                std::filesystem::remove(f.path());
        put(dataFile(name), bytes);
        engine::Log::clear();
        const size_t n = name == "Patterns.json" ? PatternDao::GetAllPatternsFromFile().size()
                         : name == "Songs.json"  ? SongDao::GetAllSongsFromFile().size()
                         : name == "ScaleBank.json"
                             ? ScaleDao::GetAllScaleFromFile().size()
                             : ProgressionDao::GetAllProgressionFromFile().size();
        // One entry is what the packaged file holds, so the caller gets the replacement within the
        // same call, not only on the next read.
        EXPECT_EQ(n, 1u) << name;
        EXPECT_TRUE(engine::Log::contains(engine::LogLevel::Warning, name)) << name;
        EXPECT_EQ(slurp(dataFile(name)), slurp(assetFile(name))) << name;
        // The text after ".damaged-" is not known here, so the file is found by its prefix; rfind
        // with position 0 matches only at the start of the name.
        std::string kept;
        for (const auto& f : std::filesystem::directory_iterator(dataFile("")))
            if (f.path().filename().string().rfind(name + ".damaged-", 0) == 0)
                kept = slurp(f.path().string());
        EXPECT_EQ(kept, bytes) << name;
    }
}

TEST_F(CatalogueDaoTest, RefusesNamesLeavingTheFolder) {
    // A step to the parent folder, an absolute path, a backslash and an empty name: each must give
    // an empty path and an error in the log.
    for (const char* name : {"../Songs.json", "/etc/passwd", "a\\b.json", ""}) {
        engine::Log::clear();
        EXPECT_EQ(Util::Util::instance()->GetRealStreamingPath(name), "") << name;
        EXPECT_TRUE(engine::Log::contains(engine::LogLevel::Error, "Refused")) << name;
    }
}

}  // namespace
