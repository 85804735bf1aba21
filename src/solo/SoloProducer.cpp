/*
 * Sets up the solo screen: finds its elements, loads pictures and voices, creates six strings of
 * notes and hands everything to ScaleModeController, which handles the key and scale choice from
 * then on. start runs the steps in order, because notes look up their voices when created and the
 * scale rows need the loaded bank. The static helpers turn a row and fret into a voice, a name or
 * a pitch class, and row 0 is the lowest string.
 */
#include "solo/SoloProducer.h"

#include <array>

#include "foundation/CatalogueDao.h"
#include "foundation/NoteSpelling.h"
#include "foundation/UserDao.h"
#include "foundation/flow/SceneController.h"
#include "guitar/ResourceManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "solo/ScaleModeController.h"
#include "solo/SoloNoteObj.h"

namespace Controller {

namespace {

// The position is the pitch class, C being 0; boundNoteName relies on this.
constexpr std::array<const char*, 12> kChromatic = {"C",  "C#", "D",  "D#", "E",  "F",
                                                    "F#", "G",  "G#", "A",  "A#", "B"};
// Indexed by row like kOpenTones, so both must keep the same string order.
constexpr std::array<const char*, 6> kOpenNames = {"E", "A", "D", "G", "B", "E"};

engine::Screens& screens() {
    return engine::Engine::current().screens();
}

// A missing element is logged and returned as null, so the screen still starts without that part.
engine::Element* named(const char* name) {
    engine::Element* e = screens().find(name);
    if (e == nullptr)
        engine::Log::error(std::string("Solo screen has no element \"") + name + "\"");
    return e;
}

bool validRow(int row) {
    return row >= 0 && row < 6;
}

}  // namespace

void SoloProducer::start() {
    ScaleModeController* scales = ScaleModeController::Instance();
    scales->ToneListRect = named("ToneList");
    scales->ScaleListRect = named("ScaleList");
    scales->toneCellPreb = "ToneCell";
    scales->scaleCellPreb = "ScaleCell";
    scales->ScaleBankArea = named("ScaleArea");
    if (engine::Element* bt = named("Button_Scale")) {
        scales->Bt_Scale = bt->getComponent<engine::Button>();
        scales->Bt_ScaleBankRect = bt;
    }
    scales->fullMask = named("FullMask");
    if (scales->fullMask != nullptr)
        scales->fullMask->setActive(false);

    initBg();
    // Must come before initSoloPanel, which fetches a voice for each note.
    Logic::ResourceManager::addAllAudio();
    initSoloPanel();
    if (gohome != nullptr)
        gohome->addListener([this] { GoHome(); });
    // Must come before initScaleBank, which makes one row per entry.
    scales->scaleData = Dao::ScaleDao::GetAllScaleFromFile();
    scales->initScaleBank();
    if (scales->Bt_Scale != nullptr)
        scales->Bt_Scale->addListener([scales] { scales->switchScaleBank(); });
}

// The user's guitar name completes all three picture paths, so each guitar needs a Solo, a Fret
// and a Slider picture.
void SoloProducer::initBg() {
    const std::string name = Dao::UserGuitarDao::GetUserGuitar().name;
    engine::Resources& res = engine::Engine::current().resources();
    if (soloBg != nullptr)
        soloBg->picture = res.picture("Images/Solo" + name);
    if (fretBg != nullptr)
        fretBg->picture = res.picture("Images/Fret" + name);
    if (sliderBg != nullptr)
        sliderBg->picture = res.picture("Images/Slider" + name);
}

void SoloProducer::initSoloPanel() {
    // Connected before the container check, so the slider works even when no notes can be created.
    if (fretSlider != nullptr)
        fretSlider->addValueListener([this](float v) { setFretPos(v); });
    if (NoteContainerRect == nullptr)
        return;
    ScaleModeController* scales = ScaleModeController::Instance();
    engine::Resources& res = engine::Engine::current().resources();
    for (int r = 0; r < 6; ++r) {
        SoloString str;
        for (int f = 0; f < kFrets; ++f) {
            engine::Element& e = res.instantiate(soloNotePreb, *NoteContainerRect);
            SoloNoteObj* note = e.getComponent<SoloNoteObj>();
            if (note == nullptr)
                note = &e.addComponent<SoloNoteObj>();
            note->momStr = r + 1;
            note->fretDegree = f;
            note->referAudio = boundAudio(r, f);
            if (note->toneName != nullptr)
                note->toneName->text = boundNoteName(r, f);
            str.noteObjs.push_back(note);
        }
        // Strings are appended in row order, making the index in strings equal to momStr - 1.
        scales->strings.push_back(std::move(str));
    }
}

// One fret is one tone number higher. A bad row gives null, and the note then stays silent when
// touched.
engine::AudioSource* SoloProducer::boundAudio(int row, int fretDegree) {
    if (!validRow(row))
        return nullptr;
    return Logic::ResourceManager::GetAudioSourceByNote(kOpenTones[size_t(row)] + fretDegree);
}

std::string SoloProducer::boundNoteName(int row, int fretDegree) {
    if (!validRow(row) || fretDegree < 0)
        return "";
    int p = 0;
    // The search has no end check: every name in kOpenNames must also be in kChromatic. Converting
    // to std::string compares the text rather than the pointers.
    while (kChromatic[size_t(p)] != std::string(kOpenNames[size_t(row)]))
        ++p;
    // The key chosen on the screen, if any, decides between sharps and flats.
    int key = -1;
    bool minor = false;
    // Uses findComponent instead of Instance(), so naming a note never creates a controller.
    // Without an engine or controller, key stays -1.
    if (engine::Engine::currentOrNull() != nullptr)
        if (auto* scales = engine::Engine::current().screens().findComponent<ScaleModeController>())
            scales->spellingKey(key, minor);
    // The sum is passed on unreduced: row 1 (A, 9) at fret 5 gives 14, two above the octave, a D.
    return Util::NoteSpelling::name(p + fretDegree, key, minor);
}

// Returns 0 to 11 with C as 0, or -1 for a bad row or negative fret. Tone 3, for example, is MIDI
// note 40, and 40 % 12 = 4, an E.
int SoloProducer::pitchClassOf(int row, int fretDegree) {
    if (!validRow(row) || fretDegree < 0)
        return -1;
    // Tone t sounds MIDI note t + 37.
    return (kOpenTones[size_t(row)] + fretDegree + 37) % 12;
}

// Moves the fret image in proportion to the slider: 0 leaves x at 0, 0.5 gives half of
// kFretTravel.
void SoloProducer::setFretPos(float value) {
    if (FretImg != nullptr)
        FretImg->rect().anchoredPosition = {value * kFretTravel, 0.5f};
}

void SoloProducer::GoHome() {
    Util::SceneController::Instance()->loadRightNow("Guitar");
}

}  // namespace Controller
