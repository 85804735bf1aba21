#include "desktop/KeyBindings.h"

#include <array>
#include <string>

#include "desktop/KeyOverlay.h"
#include "desktop/ListFocus.h"
#include "desktop/MidiPlayer.h"
#include "guitar/GuitarStringController.h"
#include "guitar/PlayPatternLogic.h"
#include "guitar/Strum.h"
#include "guitarlib/GtLibStyleContoller.h"
#include "patterns/ChosenPatCollection.h"
#include "patterns/PatternSlidPanel.h"
#include "patterns/ProgressionLogic.h"
#include "platform/Engine.h"
#include "platform/ScrollRect.h"
#include "platform/StaticState.h"
#include "platform/Toggle.h"
#include "songgame/CrdGameController.h"

namespace desktop {

namespace {

using engine::Element;
using engine::Key;
using engine::KeyEvent;

engine::Screens& screens() {
    return engine::Engine::current().screens();
}

// The shown element called `name`, or null.
Element* shown(const char* name) {
    Element* e = screens().find(name);
    return e != nullptr && e->activeInHierarchy() ? e : nullptr;
}

// Clicks the first shown element of `names` that takes clicks.
bool clickFirstOf(std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (Element* e = shown(n); e != nullptr && ListFocus::clickFirst(*e))
            return true;
    return false;
}

std::vector<Element*> shownChildren(const char* parent) {
    std::vector<Element*> out;
    if (Element* p = shown(parent))
        for (const auto& c : p->children())
            if (c->activeInHierarchy())
                out.push_back(c.get());
    return out;
}

bool songRunning() {
    auto* game = screens().findComponent<Controller::CrdGameController>(false);
    return game != nullptr && game->isGameStart;
}

// Slot played last by Space or its key; Space starts it again.
int lastSlot = 0;
[[maybe_unused]] const bool kStaticsRegistered = engine::registerStaticReset([] {
    lastSlot = 0;
    KeyBindings::songSpace = nullptr;
});

}  // namespace

const std::vector<KeyHelp>& keyHelp() {
    static const std::vector<KeyHelp> help = {
        {"A S D F G H", "pluck strings 6 (lowest) to 1"},
        {"J / K", "strum down / up"},
        {"1 .. 9, 0", "choose chord 1 .. 10 of the chord bar (again: all strings open)"},
        {"Q W E R T", "switch pattern slot 1 .. 5 on or off"},
        {"Space", "stop the playing pattern, or start the last one; pause a song"},
        {"Arrows, Enter", "move through the shown list, choose the marked item"},
        {"Tab", "next list on the screen"},
        {"Home / End, PgUp / PgDn", "first / last item, five items on"},
        {"Esc", "close the open dialog or panel, else back to the Guitar screen"},
        {"F11", "fullscreen on / off"},
        {"F1, ?", "show / hide this list"},
    };
    return help;
}

KeyBindings& KeyBindings::install() {
    engine::Screens& s = screens();
    if (Element* e = s.persistentRoot().find(kElementName))
        if (auto* k = e->getComponent<KeyBindings>())
            return *k;
    Element& e = s.persistentRoot().createChild(kElementName);
    e.rect().stretch();
    return e.addComponent<KeyBindings>();
}

void KeyBindings::awake() {
    focus_ = &element().addComponent<ListFocus>();
    overlay_ = &element().addComponent<KeyOverlay>();
    element().addComponent<MidiPlayer>();
    handlerId_ = engine::Engine::current().keyboard().add(
        0, [this](const KeyEvent& key) { return handle(key); });
}

void KeyBindings::onDestroy() {
    if (engine::Engine* eng = engine::Engine::currentOrNull())
        eng->keyboard().remove(handlerId_);
}

void KeyBindings::update(float) {
    const long now = screens().loadCount();
    if (now != screen_) {
        screen_ = now;
        focus_->clear();
        overlay_->show(false);
    }
}

bool KeyBindings::pluck(int n) {
    Element* band = shown(("String_" + std::to_string(n)).c_str());
    auto* str =
        band != nullptr ? band->getComponent<Controller::GuitarStringController>() : nullptr;
    if (str == nullptr)
        return false;
    str->playString();
    return true;
}

bool KeyBindings::strum(bool down) {
    for (int n = 1; n <= 6; ++n) {
        Element* band = shown(("String_" + std::to_string(n)).c_str());
        if (band == nullptr || band->getComponent<Controller::GuitarStringController>() == nullptr)
            return false;
    }
    // The strings' own strum: each string on its crossing, loud as a hand at that speed.
    Logic::strumStrings({1, 2, 3, 4, 5, 6},
                        down ? Logic::StrumDirection::Down : Logic::StrumDirection::Up,
                        Logic::strumSpeedForGap(kKeyStrumSpread));
    return true;
}

bool KeyBindings::chooseChord(int index) {
    const std::vector<Element*> chords = shownChildren("ChordContainer");
    if (index < 0 || size_t(index) >= chords.size())
        return false;
    Element& chord = *chords[size_t(index)];
    if (Element* view = shown("ChordViewport"))
        if (auto* scroll = view->getComponent<engine::ScrollRect>())
            scroll->scrollIntoView(chord);
    return ListFocus::clickFirst(chord);
}

bool KeyBindings::toggleSlot(int index) {
    std::vector<Element*> slots;
    for (Element* e : shownChildren("Pattern_Group"))
        if (e->getComponent<Controller::PatInGroup>() != nullptr)
            slots.push_back(e);
    if (index < 0 || size_t(index) >= slots.size())
        return false;
    lastSlot = index;
    return ListFocus::click(*slots[size_t(index)]);
}

bool KeyBindings::startStop() {
    if (songRunning())
        return songSpace ? songSpace() : false;
    std::vector<Element*> slots;
    for (Element* e : shownChildren("Pattern_Group"))
        if (e->getComponent<Controller::PatInGroup>() != nullptr)
            slots.push_back(e);
    for (size_t i = 0; i < slots.size(); ++i)
        if (auto* t = slots[i]->getComponent<engine::Toggle>(); t != nullptr && t->isOn()) {
            lastSlot = int(i);
            return ListFocus::click(*slots[i]);
        }
    if (auto* prog = screens().findComponent<Controller::ProgressionLogic>(false)) {
        Controller::ProgressionCell* cell = prog->playingPlayer;
        if (cell != nullptr && cell->cpgPlayer != nullptr && cell->cpgPlayer->isPlaying) {
            cell->stopPlaying();
            return true;
        }
    }
    return toggleSlot(size_t(lastSlot) < slots.size() ? lastSlot : 0);
}

bool KeyBindings::back() {
    // Innermost first: a dialog, the game, a panel, then the screen.
    if (clickFirstOf({"reviewQuit", "ListButton", "QuitGame", "SongPanelClose"}))
        return true;
    if (auto* prog = screens().findComponent<Controller::ProgressionLogic>(false);
        prog != nullptr && prog->isPanelOn && prog->editBT != nullptr)
        return ListFocus::click(prog->editBT->element());
    if (auto* slide = screens().findComponent<Controller::PatternSlidPanel>(false);
        slide != nullptr && slide->isPanelShow)
        return ListFocus::click(slide->element());
    if (shown("CannotPart") != nullptr && clickFirstOf({"backBtn"}))
        return true;
    return clickFirstOf({"GoGuitarFromCLib", "GoGuitar"});
}

bool KeyBindings::handle(const KeyEvent& key) {
    if (key.key == Key::F11) {
        engine::Device& device = engine::Engine::current().device();
        device.setFullscreen(!device.fullscreen());
        return true;
    }
    if (key.key == Key::F1 || key.is('?')) {
        overlay_->toggle();
        return true;
    }
    if (key.key == Key::Escape) {
        if (overlay_->shown()) {
            overlay_->show(false);
            return true;
        }
        focus_->clear();
        return back();
    }
    // Held keys repeat only where moving on makes sense: lists.
    const bool listKey = key.key == Key::Up || key.key == Key::Down || key.key == Key::Left ||
                         key.key == Key::Right || key.key == Key::PageUp ||
                         key.key == Key::PageDown;
    if (key.repeat && !listKey)
        return true;
    if (auto* lib = screens().findComponent<Controller::GtLibStyleContoller>(false)) {
        if (key.key == Key::Left || key.key == Key::Right) {
            lib->goToPage(lib->pageIndex + (key.key == Key::Left ? -1 : 1));
            return true;
        }
        if (key.key == Key::Enter)
            return clickFirstOf({"ChooseButton"});
    }
    if (key.key == Key::Space)
        return startStop();
    if (key.key == Key::Char && !key.ctrl && !key.alt) {
        for (int i = 0; i < 6; ++i)
            if (key.ch == kStringKeys[i])
                return pluck(6 - i);
        if (key.ch == kStrumDownKey || key.ch == kStrumUpKey)
            return strum(key.ch == kStrumDownKey);
        for (int i = 0; i < 10; ++i)
            if (key.ch == kChordKeys[i])
                return chooseChord(i);
        for (int i = 0; i < 5; ++i)
            if (key.ch == kSlotKeys[i])
                return toggleSlot(i);
    }
    if (focus_->handle(key))
        return true;
    // Enter with nothing marked: the screen's main button.
    if (key.key == Key::Enter)
        return clickFirstOf({"acceptBtn", "wizardBt", "gotBt", "NextButton"});
    return false;
}

}  // namespace desktop
