/*
 * Puts the app, without a display, into a known state for chord library tests, then drives its
 * screens by element name and reads the outcome back as plain lists. useTable and putBar write
 * what the screens read, so a test calls them before openLibrary or openGuitar. The accessors
 * fetch the controllers through their Instance() on each call, so they need the "ChordLib" screen
 * loaded, and a reference kept from before a reload should not be reused.
 */
#include "ChordLibFixture.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <cctype>

#include "app/GuitarScreen.h"
#include "chordlib/ChordLibScreen.h"
#include "chordlib/CrdLibController.h"
#include "foundation/ChordDao.h"
#include "foundation/UserDao.h"
#include "guitar/ChordCollectionPool.h"

void ChordLibTest::SetUp() {
    HeadlessAppTest::SetUp();
    // A fatal failure here ends SetUp before a screen is registered, and GoogleTest then skips the
    // test body.
    ASSERT_TRUE(hasFile("chords.db"));
    h->screens().registerScreen("ChordLib", screens::buildChordLibScreen);
    h->screens().registerScreen("Guitar", screens::buildGuitarScreen);
    h->load("Blank");
    storeProfile(returningUser());
}

void ChordLibTest::useTable(const std::vector<Row>& rows) const {
    Dao::ChordDao::Reset();
    // A table of the test's own under a name that nothing packaged has: the app keeps its copy
    // of "chords.db" equal to the packaged table, so that name cannot hold a test's rows.
    const char* name = "chords_test.db";
    {
        // The inner block destroys the statement and then the connection, so the rows are written
        // and this handle is closed before UseDatabase is given the file.
        SQLite::Database db((h->dataDir() / name).string(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // Rows left in the file by an earlier call would otherwise clash with the new ids.
        db.exec("DROP TABLE IF EXISTS Chord");
        db.exec(
            "CREATE TABLE Chord (id INTEGER PRIMARY KEY AUTOINCREMENT, root TEXT, mod TEXT, "
            "full TEXT, alt TEXT, frets TEXT, fingers TEXT)");
        SQLite::Statement insert(db, "INSERT INTO Chord VALUES (?, ?, ?, ?, ?, ?, ?)");
        for (const Row& r : rows) {
            insert.bind(1, r.id);
            insert.bind(2, r.root);
            insert.bind(3, "m");
            insert.bind(4, r.full);
            insert.bind(5, r.full);
            insert.bind(6, r.frets);
            insert.bind(7, r.fingers);
            insert.exec();
            // A finished statement has to be reset before it can be bound and run for the next
            // row.
            insert.reset();
        }
    }
    Dao::ChordDao::UseDatabase(name);
}

void ChordLibTest::putBar(const std::vector<int>& ids) const {
    std::vector<Chord> chords;
    for (int id : ids)
        chords.push_back(chordById(id));
    // Both the file and the shared list are filled, so they agree whichever one is read. An
    // unknown id throws above, before either is changed.
    Dao::UserChordDao::WriteChordsFile(chords);
    auto& list = ObjectPool::ChordCollectionPool::Instance().chordItemCollections;
    list.clear();
    for (const Chord& c : chords)
        list.push_back(std::make_shared<Chord>(c));
}

void ChordLibTest::openLibrary() {
    h->load("ChordLib");
    h->frames(2);  // items start (their handlers bind) and the layout settles
}

void ChordLibTest::openGuitar() {
    h->load("Guitar");
    h->step();
}

void ChordLibTest::tap(const std::string& name) {
    h->tap(engine::HeadlessEngine::centerOf(el(name)));
    h->step();
}

Controller::ChordFilter& ChordLibTest::filter() const {
    return *Controller::ChordFilter::Instance();
}
Controller::ChordGrid& ChordLibTest::grid() const {
    return *Controller::ChordGrid::Instance();
}
Controller::CrdAddpanelLogic& ChordLibTest::panel() const {
    return *Controller::CrdAddpanelLogic::Instance();
}

Controller::ChordGraphic& ChordLibTest::diagram(size_t i) const {
    Controller::ChordGraphic* g = grid().graphicAt(i);
    // A missing frame fails the test with its index instead of dereferencing null.
    if (g == nullptr)
        throw std::runtime_error("no diagram " + std::to_string(i));
    return *g;
}

std::vector<std::string> ChordLibTest::panelNames() const {
    std::vector<std::string> out;
    // Hidden items are skipped, so positions in the result can differ from those in crdsOnPanel.
    for (engine::Element* item : panel().crdsOnPanel)
        if (item->activeSelf())
            out.push_back(Controller::itemText(*item)->text);
    return out;
}

std::vector<int> ChordLibTest::barIds() {
    std::vector<int> out;
    for (const auto& c : ObjectPool::ChordCollectionPool::Instance().chordItemCollections)
        out.push_back(c->Id);
    return out;
}

std::vector<int> ChordLibTest::startedTones() const {
    std::vector<int> out;
    for (const std::string& c : h->audio().startedClips()) {
        // "Audios/Acoustic/15" gives "15" and so tone 15. Without a slash, rfind returns npos,
        // npos + 1 wraps to 0 and the whole name is kept. A name that does not start with a digit
        // becomes -1, which keeps its place in the order.
        const std::string last = c.substr(c.rfind('/') + 1);
        out.push_back(!last.empty() && std::isdigit(static_cast<unsigned char>(last[0]))
                          ? std::stoi(last)
                          : -1);
    }
    return out;
}

Chord ChordLibTest::chordById(int id) {
    std::optional<Chord> c = Dao::ChordDao::GetChordById(id);
    if (!c)
        throw std::runtime_error("no chord " + std::to_string(id));
    return *c;
}
