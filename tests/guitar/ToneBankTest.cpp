/*
 * Checks the bank of guitar voices that ResourceManager shares between screens: _audioSources
 * finds a voice by tone, and _audioGameObjects holds the elements that carry the voices. Adding a
 * chord or starting the Guitar screen fills both, and ClearAll empties both. A tone already in the
 * bank keeps its voice, so a change of instrument takes a ClearAll before the next fill, or the
 * old clips would stay.
 */
#include <set>
#include <string>

#include "GuitarFixture.h"
#include "foundation/ChordDao.h"
#include "guitar/ResourceManager.h"
#include "platform/Image.h"

using Logic::ResourceManager;

namespace {

// Keeps the order in which the bank iterates; the tests compare the result with ascending lists,
// so they rely on tone order.
std::vector<int> bankTones() {
    std::vector<int> out;
    for (const auto& [tone, voice] : ResourceManager::_audioSources)
        out.push_back(tone);
    return out;
}

std::string clipOf(int tone) {
    engine::AudioSource* v = ResourceManager::GetAudioSourceByNote(tone);
    return v != nullptr && v->clip ? v->clip->resourcePath : "<none>";
}

}  // namespace

TEST_F(GuitarTest, VoiceRecipeAndLookups) {
    // Fret plus open tone gives each voice: 13+0, 18+2, 22+3 and 27+2 are 13, 20, 25 and 29. The
    // two -1 strings add nothing.
    ResourceManager::addAudioByChord(chord("-1,-1,0,2,3,2"));
    EXPECT_EQ(bankTones(), (std::vector<int>{13, 20, 25, 29}));
    ASSERT_EQ(ResourceManager::_audioGameObjects.size(), 4u);

    engine::Element& e = *ResourceManager::_audioGameObjects[1];
    EXPECT_EQ(e.name(), "audio_20");
    auto* voice = e.getComponent<engine::AudioSource>();
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice, ResourceManager::GetAudioSourceByNote(20));
    EXPECT_EQ(voice->clip->resourcePath, "Audios/Acoustic/20");
    ASSERT_NE(voice->outputGroup, nullptr);
    EXPECT_EQ(voice->outputGroup->name, "Master");
    EXPECT_FALSE(voice->isPlaying());  // no playing on creation
    auto* label = e.getComponent<Logic::ResourceLable>();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isResImmortal);
    EXPECT_TRUE(e.isDescendantOf(h->screens().persistentRoot()));

    EXPECT_EQ(ResourceManager::GetAudioSourceByNote(43), nullptr);
    EXPECT_EQ(ResourceManager::GetAudioSourceByNote(-1), nullptr);
    EXPECT_EQ(bankTones().size(), 4u);  // a lookup never creates

    // Voices outlive a screen change; adding a known tone makes nothing new.
    h->load("Guitar");
    // The Guitar screen may add voices of its own, so the last check compares the two containers
    // with each other, not with 4.
    h->load("Blank");
    ResourceManager::addAudioByChord(chord("-1,-1,0,2,3,2"));
    EXPECT_EQ(ResourceManager::GetAudioSourceByNote(20), voice);
    EXPECT_EQ(ResourceManager::_audioGameObjects.size(), bankTones().size());
}

TEST_F(GuitarTest, AddAllAudioHoldsThreeToFortyTwo) {
    ResourceManager::addAllAudio();
    std::vector<int> want;
    // The two mute tones, 100 and 101, are not part of this range.
    for (int t = 3; t <= 42; ++t)
        want.push_back(t);
    EXPECT_EQ(bankTones(), want);
    EXPECT_EQ(ResourceManager::GetAudioSourceByNote(43), nullptr);
    for (int t : {3, 42})
        EXPECT_NE(ResourceManager::GetAudioSourceByNote(t)->clip, nullptr) << t;
}

TEST_F(GuitarTest, ScreenStartMakesEachVoiceOnce) {
    loadGuitar();
    const std::vector<int> first = bankTones();
    const int voices = h->audio().voiceCount();
    // Bar chords Am D G C F Em, the mute tones and the open strings.
    std::set<int> want{100, 101, 3, 8, 13, 18, 22, 27};
    for (const Chord& c : Dao::ChordDao::GetHotChords())
        for (int t : c.GetRealNoteList())
            if (t != -1)
                want.insert(t);
    // Compared as a set because chords share tones; the later checks against first also catch a
    // change of order or a repeated entry.
    EXPECT_EQ(std::set<int>(first.begin(), first.end()), want);
    for (int i = 0; i < 3; ++i) {
        h->load("Blank");
        loadGuitar();
    }
    EXPECT_EQ(bankTones(), first);
    EXPECT_EQ(ResourceManager::_audioGameObjects.size(), first.size());
    // The engine's own count would also reveal voices left alive outside the bank.
    EXPECT_EQ(h->audio().voiceCount(), voices);
    for (engine::Element* e : ResourceManager::_audioGameObjects)
        EXPECT_TRUE(e->getComponent<Logic::ResourceLable>()->isResImmortal) << e->name();
}

TEST_F(GuitarTest, EmptyChordBarFileGivesDefaultChordVoices) {
    putData("chord_collection.json", R"({"chordCollectionList":[]})");
    ResourceManager::InitAudioSource();
    // The open tones 3, 8, 13, 18, 22 and 27 are not listed, since they belong to the bank apart
    // from the chords. F, for example, brings 4, 16 and 28.
    for (int t : {15, 20, 23, 25, 29, 6, 10, 30, 11, 4, 16, 28})  // Am D G C F Em tones
        EXPECT_NE(ResourceManager::GetAudioSourceByNote(t), nullptr) << t;
    EXPECT_EQ(clipOf(100), "Audios/mute");
    EXPECT_EQ(clipOf(101), "Audios/mute2");
    // The start leaves marking to its caller.
    EXPECT_FALSE(ResourceManager::_audioGameObjects.front()
                     ->getComponent<Logic::ResourceLable>()
                     ->isResImmortal);
}

TEST_F(GuitarTest, ChangeOfInstrumentRebuildsWithNewClips) {
    loadGuitar();
    EXPECT_EQ(clipOf(27), "Audios/Acoustic/27");
    // A copy, because ClearAll empties the original. The elements are only marked at first, so
    // they are read before the next screen load.
    std::vector<engine::Element*> old = ResourceManager::_audioGameObjects;

    ResourceManager::ClearAll();
    EXPECT_TRUE(ResourceManager::_audioSources.empty());
    EXPECT_TRUE(ResourceManager::_audioGameObjects.empty());
    for (engine::Element* e : old)
        EXPECT_TRUE(e->destroyMarked());
    setInstrument("Electric");
    h->load("Blank");
    loadGuitar();
    EXPECT_EQ(clipOf(27), "Audios/Electric/27");
    EXPECT_EQ(clipOf(100), "Audios/mute");
    EXPECT_EQ(clipOf(101), "Audios/mute2");

    h->audio().clear();
    h->tap(stringCentre(1));
    EXPECT_EQ(h->audio().startedClips(), (std::vector<std::string>{"Audios/Electric/27"}));
}

TEST_F(GuitarTest, StopAllSilencesEveryVoiceAndBackground) {
    loadGuitar();
    auto& bg = el("GuitarBackground");
    EXPECT_EQ(bg.getComponent<engine::Image>()->picture->resourcePath, "Images/SkinAcoustic");
    for (int n = 1; n <= 3; ++n)
        h->tap(stringCentre(n));
    // Proves that something sounds, without which the silence check below would pass for nothing.
    EXPECT_TRUE(ResourceManager::GetAudioSourceByNote(27)->isPlaying());
    ResourceManager::StopAllAudioSource();
    for (const auto& [tone, voice] : ResourceManager::_audioSources)
        EXPECT_FALSE(voice->isPlaying()) << tone;

    setInstrument("Jazz");
    // Storing the instrument leaves the picture alone; this call reads the file again and swaps
    // the picture on the screen already showing.
    ResourceManager::InitBackGround();
    EXPECT_EQ(bg.getComponent<engine::Image>()->picture->resourcePath, "Images/SkinJazz");
    // A stored skin the instrument does not have: the catalogue's skin of that instrument.
    putData("user_guitar.json", R"({"name":"Jazz","bgPath":"Images/NoSuchSkin"})");
    ResourceManager::InitBackGround();
    EXPECT_EQ(bg.getComponent<engine::Image>()->picture->resourcePath, "Images/SkinJazz");
}
