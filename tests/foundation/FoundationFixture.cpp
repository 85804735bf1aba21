/*
 * Builds a small installation in a temporary folder for each test, runs a headless engine over it
 * and removes it again afterwards. SetUp() writes the database and catalogue files first, because
 * the engine is constructed over that folder, and then loads a screen. The path helpers turn bare
 * names into full paths in the data or assets folder, and slurp() and put() work on those paths.
 * The data folder helpers go through the engine held in h, so they work only between SetUp() and
 * TearDown().
 */
#include "FoundationFixture.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "foundation/ChordDao.h"
#include "foundation/UserDao.h"
#include "foundation/Util.h"
#include "platform/Log.h"
#include "platform/Screens.h"
#include "platform/StaticState.h"

void FoundationTest::SetUp() {
    // mkdtemp() writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/six_foundation_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    assets = tmpl;
    {
        // The inner block closes the database before the engine is started on the same folder.
        SQLite::Database db((assets / "chords.db").string(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // If the fixture is absent, slurp() returns "<missing>", which is no SQL, so exec() throws
        // instead of leaving an empty database.
        db.exec(slurp(std::string(SIX_FIXTURES_DIR) + "/chords_small.sql"));
    }
    put(assetFile("Songs.json"),
        R"({"songList":[{"name":"Ode","genre":"Classic","rank":0,"path":"Songs/Ode/","ID":1,"sampleRate":44100}]})");
    put(assetFile("Patterns.json"),
        R"({"data":[{"name":"Folk","image":"Images/p0","bpm":90,"beat":4,"strings":[6,1],"times":[0,480],"idx":0}]})");
    put(assetFile("CrdProgression.json"),
        R"({"progressions":[{"id":1,"cid":[1,1051,1355,751],"name":"Pop","patType":0,"patIdx":2}]})");
    put(assetFile("ScaleBank.json"),
        R"({"scaleList":[{"scaleName":"Major","mode":[2,2,1,2,2,2,1]}]})");
    put(assetFile("Guitars.json"),
        R"({"guitarList":[{"name":"Acoustic","bgPath":"Images/SkinAcoustic"},{"name":"Twelve","bgPath":"Images/SkinTwelve"}]})");
    put(assetFile("chord_collection.json"),
        R"({"chordCollectionList":[{"id":305,"root":"D","mod":"major","full":"D","alt":"D","frets":"-1,-1,0,2,3,2","fingers":"0,0,0,1,3,2"}]})");

    engine::Log::setEcho(false);
    engine::Log::clear();
    // Static state from an earlier test goes before the new engine exists, so nothing carries over
    // into it.
    engine::resetStatics();
    h = std::make_unique<engine::HeadlessEngine>(assets);
    h->screens().registerScreen("Blank", [](engine::Element&) {});
    h->screens().registerScreen("Other", [](engine::Element&) {});
    h->load("Blank");
    // Drops what loading the screen logged; tests that compare the whole log count on an empty
    // start.
    engine::Log::clear();
}

void FoundationTest::TearDown() {
    // The engine goes first, while its folder still exists; the statics are reset once it is gone.
    h.reset();
    engine::resetStatics();
    std::error_code ec;
    std::filesystem::remove_all(assets, ec);
}

std::string FoundationTest::dataFile(const std::string& name) const {
    // An absolute right-hand side would replace the folder in a path join, so "/x.json" is cut to
    // "x.json" first.
    return (h->dataDir() / (name.starts_with('/') ? name.substr(1) : name)).string();
}

std::string FoundationTest::assetFile(const std::string& name) const {
    return (assets / name).string();
}

std::string FoundationTest::slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return "<missing>";
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void FoundationTest::put(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::string> FoundationTest::logTexts() {
    std::vector<std::string> out;
    for (const engine::LogLine& l : engine::Log::lines()) {
        out.push_back(l.text);
    }
    return out;
}

std::vector<std::string> FoundationTest::damagedCopies(const std::string& name) const {
    const std::string prefix =
        std::filesystem::path(dataFile(name)).filename().string() + ".damaged-";
    std::vector<std::string> out;
    for (const std::string& n : dataFolderNames()) {
        if (n.starts_with(prefix)) {
            out.push_back((h->dataDir() / n).string());
        }
    }
    return out;
}

void FoundationTest::removeDamagedCopies(const std::string& name) const {
    for (const std::string& p : damagedCopies(name)) {
        std::filesystem::remove(p);
    }
}

std::vector<std::string> FoundationTest::dataFolderNames() const {
    std::vector<std::string> out;
    // The iterator gives entries in no fixed order, hence the sort below.
    for (const auto& e : std::filesystem::directory_iterator(h->dataDir())) {
        out.push_back(e.path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}
