#include "guitarlib/GuitarLibScreen.h"

#include <array>
#include <string>

#include "foundation/flow/NavigationButtons.h"
#include "guitarlib/GtLibStyleContoller.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/ScrollRect.h"
#include "review/RatingDialog.h"
#include "widgets/Widgets.h"

namespace screens {

namespace {

using Controller::Color32;
using Controller::kGuitarPages;

// One page of the scroll view per instrument; neighbours peek in at both sides.
constexpr float kPageWidth = 700;
constexpr engine::Vec2 kViewSize{1920, 560};
constexpr engine::Vec2 kPictureSize{660, 300};

struct PageArt {
    const char* picture;  // the instrument on its page
    const char* skin;     // the Guitar screen's background of the same instrument
    Color32 light;        // the light behind the instrument
    int previewTone;      // the tone clip of the instrument that its page plays
};

// Page order of the catalogue. The previews are open-string tones of each instrument's own
// clips: a low E for the bass-heavy sounds, the bright B or G for the clean ones.
constexpr PageArt kPages[kGuitarPages] = {
    {"Images/GtLibAcoustic", "Images/SkinAcoustic", {77, 244, 219, 200}, 15},
    {"Images/GtLibClassic", "Images/SkinClassic", {255, 176, 96, 190}, 20},
    {"Images/GtLibElectric", "Images/SkinElectric", {255, 92, 92, 190}, 22},
    {"Images/GtLibJazz", "Images/SkinJazz", {255, 196, 84, 190}, 18},
    {"Images/GtLibTwelve", "Images/SkinTwelve", {181, 254, 252, 200}, 15},
    {"Images/GtLibDistortion", "Images/SkinDistortion", {255, 122, 34, 210}, 8},
};

const char* const kClipFolders[kGuitarPages] = {"Acoustic", "Classic", "Electric",
                                                "Jazz",     "Twelve",  "Distortion"};

void homeButton(engine::Element& root) {
    engine::Image& img = ui::image(root, "GoGuitar", "Images/IconHome", {0, 0}, {120, 120});
    ui::placeTopLeft(img.element(), {120, 120}, 100, 100);
    img.raycastTarget = true;
    img.element().addComponent<engine::Button>();
    img.element().addComponent<Util::GoGuitar>();
}

}  // namespace

void buildGuitarLibScreen(engine::Element& root) {
    engine::Engine& engine = engine::Engine::current();
    ui::background(root, 0);

    // Each instrument's own skin; only the showing page's is visible.
    std::array<engine::Image*, kGuitarPages> bgs{};
    for (int i = 0; i < kGuitarPages; ++i) {
        engine::Element& e = ui::fill(root, "GtBG_" + std::to_string(i));
        e.rect().sizeDelta = {4, 4};  // see ui::background: never exactly the output size
        engine::Image& img = ui::picture(e, kPages[i].skin);
        img.color.a = i == 0 ? 1.0f : 0.0f;
        bgs[size_t(i)] = &img;
    }
    ui::shade(root, "GtBGShade", 0.62f, false);

    ui::image(root, "Lihgt", "Images/GtLibLight", {0, -10}, {1200, 700}, kPages[0].light.toColor());
    ui::text(root, "GtName", "Acoustic", 76, {0, 380}, {800, 110}, ui::kLight, true);
    ui::text(root, "GtInUse", "Playing now", 32, {0, 312}, {600, 46}, ui::kTeal, true)
        .element()
        .setActive(false);
    engine::Image& lineL =
        ui::image(root, "DecLineLeft", "Images/GtLibDecLineLeft", {-520, 380}, {360, 40});
    engine::Image& lineR =
        ui::image(root, "DecLineRight", "Images/GtLibDecLineRight", {520, 380}, {360, 40});

    // The scroll view: content = the view's width plus five pages, so page i is centred at
    // the normalized position i / 5.
    engine::Element& view = root.createChild("GtLibRect");
    ui::place(view, {0, -10}, kViewSize);
    engine::Element& content = view.createChild("Content");
    engine::RectTransform& cr = content.rect();
    cr.anchorMin = cr.anchorMax = {0, 0.5f};
    cr.pivot = {0, 0.5f};
    cr.sizeDelta = {kViewSize.x + kPageWidth * (kGuitarPages - 1), kViewSize.y};
    cr.anchoredPosition = {0, 0};
    auto& scroll = view.addComponent<engine::ScrollRect>();
    scroll.content = &content;
    scroll.vertical = false;
    // The snap tween places the page; coasting would fight it.
    scroll.inertia = false;
    auto& c = view.addComponent<Controller::GtLibStyleContoller>();

    for (int i = 0; i < kGuitarPages; ++i) {
        engine::Element& page = content.createChild("GtPage_" + std::to_string(i));
        engine::RectTransform& pr = page.rect();
        pr.anchorMin = pr.anchorMax = {0, 0.5f};
        pr.pivot = {0.5f, 0.5f};
        pr.sizeDelta = {kPageWidth, kViewSize.y};
        pr.anchoredPosition = {(kViewSize.x - kPageWidth) / 2 + kPageWidth * (float(i) + 0.5f), 0};
        engine::Image& pic =
            ui::image(page, "GtPic_" + std::to_string(i), kPages[i].picture, {0, 0}, kPictureSize);
        pic.preserveAspect = true;
        c.gtInLibRec[size_t(i)] = &pic.element();
        c.gtInLibImage[size_t(i)] = &pic;
        c.gtBG[size_t(i)] = bgs[size_t(i)];
        c.libLightColor[size_t(i)] = kPages[i].light;
        c.soundInGtlib[size_t(i)] = engine.resources().clip(
            std::string("Audios/") + kClipFolders[i] + "/" + std::to_string(kPages[i].previewTone));
    }
    c.decLine = {&lineL, &lineR};

    engine::Element& voice = root.createChild("GtLibAS");
    auto& audio = voice.addComponent<engine::AudioSource>();
    if (auto mixer = engine.resources().mixer("Total"))
        audio.outputGroup = mixer->findGroup("Master");

    engine::Button& choose = ui::button(root, "ChooseButton", "Images/ButtonTeal", "Choose",
                                        {0, -400}, {440, 110}, ui::kInk, 42);
    choose.element().setActive(false);  // the controller shows it when it starts
    c.playBts = {&choose.element()};

    ui::text(root, "GtLibHint", "Drag to browse the instruments", 30, {0, -300}, {900, 50},
             ui::kMuted);

    engine::Text& toast = ui::text(root, "txt", "", 34, {0, -200}, {1200, 60}, ui::kLight);
    toast.element().setActive(false);
    c.txt = &toast;

    homeButton(root);
    // The rating dialog lives here, behind the "Rate" button that shows after enough use.
    Controller::RManager& dialog = buildRatingDialog(root);
    buildRateButton(root, dialog, {840, 430});
    // The dialog draws above everything else of the screen.
    root.find("RatingDialog")->setAsLastSibling();
}

}  // namespace screens
