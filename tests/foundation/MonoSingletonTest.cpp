/*
 * Checks how a singleton comes into being: made on demand, found in a loaded screen, or refused as
 * a duplicate. Two small classes stand for the two kinds, one with the base awake() and one that
 * overrides it, and each counts its Init() calls. The tests switch screens through the fixture's
 * engine and compare instances, element names and log lines before and after.
 */
#include "FoundationFixture.h"
#include "foundation/MonoSingleton.h"
#include "foundation/Util.h"
#include "platform/Log.h"
#include "platform/Screens.h"

namespace {

// Uses the base creation step.
class Keeper : public Util::MonoSingleton<Keeper> {
  public:
    static constexpr const char* typeName = "Keeper";
    static inline int inits = 0;
    void Init() override { ++inits; }
};

// Replaces the creation step, like Util and datapath.
class Local : public Util::MonoSingleton<Local> {
  public:
    static constexpr const char* typeName = "Local";
    static inline int inits = 0;
    // The empty body leaves out the base step that carries an instance across screen changes, so a
    // Local lasts only as long as its screen.
    void awake() override {}
    void Init() override { ++inits; }
};

// The singletons' own state is put back by the fixture's engine::resetStatics(); the
// counters are the test's.
template <class T>
void resetSingleton() {
    T::inits = 0;
}

class MonoSingletonTest : public FoundationTest {
  protected:
    void SetUp() override {
        // The counters are zeroed after the base set-up, so an Init() run while the first screen
        // loads would not be counted.
        FoundationTest::SetUp();
        resetSingleton<Keeper>();
        resetSingleton<Local>();
    }
    void TearDown() override {
        resetSingleton<Keeper>();
        resetSingleton<Local>();
        FoundationTest::TearDown();
    }
    int countLines(const std::string& text) {
        int n = 0;
        for (const std::string& l : logTexts()) {
            // Adds 1 for an exact match of the whole line, not for a mere part of it.
            n += l == text;
        }
        return n;
    }
};

TEST_F(MonoSingletonTest, TemporaryInstanceIsCreatedOnDemand) {
    Keeper* k = Keeper::instance();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(Keeper::instance(), k);
    EXPECT_TRUE(Keeper::isTemporaryInstance);
    EXPECT_EQ(Keeper::inits, 1);
    EXPECT_EQ(k->element().name(), "Temp Instance of Keeper");
    // The whole log is this one line, so the repeated instance() calls above added nothing.
    EXPECT_EQ(logTexts(),
              std::vector<std::string>{"No instance of Keeper, a temporary one is created."});
    EXPECT_FALSE(engine::Log::contains(engine::LogLevel::Warning, "No instance"))
        << "an expected event is information";
    // The base creation step keeps it across screen changes.
    h->load("Other");
    EXPECT_EQ(Keeper::instance(), k);
    EXPECT_EQ(Keeper::inits, 1);
}

TEST_F(MonoSingletonTest, OwnCreationStepGivesOneTemporaryInstancePerScreen) {
    Local* first = Local::instance();
    EXPECT_EQ(h->screens().currentRoot().find("Temp Instance of Local"), &first->element());
    EXPECT_EQ(Local::instance(), first);
    h->load("Other");
    Local* second = Local::instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(h->screens().currentRoot().find("Temp Instance of Local"), &second->element());
    // One line for each of the two screens; the repeated call on the first screen found the
    // existing instance and logged none.
    EXPECT_EQ(countLines("No instance of Local, a temporary one is created."), 2);
    EXPECT_EQ(Local::inits, 1);  // Init runs once per type, not per instance

    // Util and datapath behave the same and carry the persistent folder.
    engine::Log::clear();
    EXPECT_EQ(Util::datapath::instance()->persistentPath, h->dataDir().string());
    EXPECT_EQ(Util::Util::instance()->persistentPath, h->dataDir().string());
    h->load("Blank");
    Util::datapath::instance();
    // One for the screen "Other" and one for "Blank", counted from the clear above.
    EXPECT_EQ(countLines("No instance of datapath, a temporary one is created."), 2);
}

TEST_F(MonoSingletonTest, FoundInScreenAndDuplicateRemovesItself) {
    h->screens().registerScreen("WithKeeper", [](engine::Element& root) {
        root.createChild("KeeperHolder").addComponent<Keeper>();
    });
    h->load("WithKeeper");
    Keeper* first = Keeper::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->element().name(), "KeeperHolder");
    EXPECT_FALSE(Keeper::isTemporaryInstance);
    EXPECT_EQ(Keeper::inits, 1);

    // Emptied so that the size check below counts only what adding the duplicate logs.
    engine::Log::clear();
    Keeper& dup = h->screens().currentRoot().createChild("Second").addComponent<Keeper>();
    EXPECT_EQ(engine::Log::lines().size(), 1u);
    EXPECT_TRUE(
        engine::Log::contains(engine::LogLevel::Error,
                              "Another instance of Keeper is already exist! Destroying self..."));
    // The refused component is switched off at once, and neither the registered instance nor the
    // Init() count changes.
    EXPECT_FALSE(dup.enabled());
    EXPECT_EQ(Keeper::instance(), first);
    EXPECT_EQ(Keeper::inits, 1);

    // With the first one gone, the duplicate is never handed out: a new instance is made.
    first->element().destroy();
    h->step();
    Keeper* next = Keeper::instance();
    // Only the address of dup is compared here; nothing is read through the reference after the
    // step.
    EXPECT_NE(next, &dup);
    EXPECT_EQ(next->element().name(), "Temp Instance of Keeper");
}

}  // namespace
