/*
 * Assembles the element tree of a three-page intro and hands its parts to one controller. The
 * controller component is created first, because the page builders, the text block and the sound
 * set-up all store plain pointers in its fields. Page 1's picture is built visible, while the
 * pictures of pages 2 and 3 start transparent and inactive, so showing them takes both activation
 * and a rise in alpha. The actors come last and each receive a pointer back to the controller. No
 * page is advanced and no sound is started here.
 */
#include "onboarding/IntroPageScreen.h"

#include <string>

#include "onboarding/IntroActors.h"
#include "onboarding/IntroPageController.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "widgets/FollowAlpha.h"
#include "widgets/Widgets.h"

namespace screens {

namespace {

using engine::Element;
using engine::Vec2;

// Pictures and text share the screen side by side: the widest picture (820, page 3) spans x -850
// to -30, and the 900 wide block centred on 480 spans 30 to 930. Widening either one eats into the
// 60 units between them.
constexpr Vec2 kPicture{-440, 50};   // centre of the pages' pictures
constexpr Vec2 kTextBlock{480, 60};  // centre of the text block
constexpr Vec2 kTextBlockSize{900, 660};
// White with zero alpha, so a fade needs to change alpha alone and the picture keeps its own
// colours.
constexpr engine::Color kClear{1, 1, 1, 0};

// English texts of page 1 and the Next label; other languages are put in by the controller.
constexpr const char* kTitle = "Fascinating guitar game";
constexpr const char* kLines[3] = {"Learn your favourite songs", "A variety of music styles",
                                   "The most dynamic game"};
constexpr const char* kNext = "Next";

// The chord labels of page 3: a progression every guitarist knows (I V vi IV), and a fifth.
constexpr const char* kChords[5] = {"C", "G", "Am", "F", "Em"};

// Makes one child per clip, so each page sound has its own source. Without a "Total" mixer the
// source is still returned, with its output group left as the component set it.
engine::AudioSource& voice(Element& root, const std::string& name, const std::string& clip) {
    engine::Engine& engine = engine::Engine::current();
    auto& audio = root.createChild(name).addComponent<engine::AudioSource>();
    audio.clip = engine.resources().clip(clip);
    if (auto mixer = engine.resources().mixer("Total")) {
        audio.outputGroup = mixer->findGroup("Master");
    }
    return audio;
}

// Places e in its parent's top-left corner region, pivot on its left edge, (x, -y) from it.
void placeLeft(Element& e, Vec2 size, float x, float y) {
    // Both anchors sit on the same point, so sizeDelta is the element's real size. With the pivot
    // at half height, y names the vertical middle: a 112 high line at y 270 covers 214 to 326
    // below the parent's top.
    engine::RectTransform& r = e.rect();
    r.anchorMin = r.anchorMax = {0, 1};
    r.pivot = {0, 0.5f};
    r.sizeDelta = size;
    r.anchoredPosition = {x, -y};
}

engine::Text& blockText(Element& parent, const std::string& name, const std::string& words,
                        int size, Vec2 box, engine::Color color, bool bold) {
    Element& e = parent.createChild(name);
    // A provisional place that sets size and pivot; line() and buildTextBlock() move the text to
    // its final position afterwards.
    placeLeft(e, box, 0, 0);
    engine::Text& t = e.addComponent<engine::Text>(words);
    t.fontSize = size;
    t.color = color;
    t.bold = bold;
    t.alignment = engine::TextAlign::MiddleLeft;
    return t;
}

// One line of the text block: its element holds a dot and a text.
Element& line(Element& block, int n, const std::string& words) {
    Element& e = block.createChild("desc" + std::to_string(n));
    // n counts from 1, giving centres at 270, 395 and 520. At a height of 112 that leaves 13 units
    // between lines, and the third ends at 576, inside the block's 660.
    placeLeft(e, {840, 112}, Controller::IntroPageController::lineRestX, 270 + 125 * (n - 1));
    Element& dot = e.createChild("Dot");
    placeLeft(dot, {30, 30}, 0, 0);
    // The anchors move from the parent's top-left corner to the middle of its left edge. The pivot
    // from placeLeft stays {0, 0.5}, so position {0, 0} centres the dot on the line's height.
    dot.rect().anchorMin = dot.rect().anchorMax = {0, 0.5f};
    dot.rect().anchoredPosition = {0, 0};
    ui::picture(dot, "Images/IntroDot");
    engine::Text& t = blockText(e, "Text", words, 38, {770, 112}, ui::kMuted, false);
    // Anchored like the dot, to share its middle. Starting at 70 with a width of 770, the text
    // ends exactly at the line's 840.
    t.element().rect().anchorMin = t.element().rect().anchorMax = {0, 0.5f};
    t.element().rect().anchoredPosition = {70, 0};
    return e;
}

void buildPage1(Element& root, Controller::IntroPageController& c) {
    c.imgPage1 = &ui::image(root, "imgPage1", "Images/IntroPhone", kPicture, {760, 460});
    Element& page = c.imgPage1->element();
    // The hit marks fly in from the right onto the hit line.
    c.Hit1 = &ui::image(page, "Hit1", "Images/IntroHit", {200, 0}, {110, 110}, kClear);
    // A child of the picture like Hit1, so its position counts from the picture's centre and it
    // moves along with it.
    c.Hit2 = &ui::image(page, "Hit2", "Images/IntroHit", {200, 139}, {110, 110}, kClear);
}

void buildPage2(Element& root, Controller::IntroPageController& c) {
    const char* pictures[3] = {"Images/IntroFolk", "Images/IntroElectric", "Images/IntroJazz"};
    // Addresses of the controller's three separate fields, so the loop can fill them by index. The
    // order must match the pictures array.
    engine::Image** slots[3] = {&c.imgPage2_1, &c.imgPage2_2, &c.imgPage2_3};
    for (int i = 0; i < 3; ++i) {
        // All three guitars lie on the same spot, ten units above the common picture centre, so
        // they are meant to be seen in turn and not together.
        engine::Image& img = ui::image(root, "imgPage2_" + std::to_string(i + 1), pictures[i],
                                       {kPicture.x, kPicture.y + 10}, {490, 560}, kClear);
        img.element().setActive(false);
        *slots[i] = &img;
    }
}

void buildPage3(Element& root, Controller::IntroPageController& c) {
    c.imgPage3 = &ui::image(root, "imgPage3", "Images/IntroStrings", kPicture, {820, 500}, kClear);
    Element& page = c.imgPage3->element();
    for (int i = 0; i < 5; ++i) {
        // Label centres run -296, -148, 0, 148, 296; at a width of 130, neighbours are 18 units
        // apart.
        engine::Image& label =
            ui::image(page, std::string("crdGo") + std::to_string(i), "Images/IntroChordLabel",
                      {-296.0f + 148.0f * float(i), 155}, {130, 90});
        ui::text(label.element(), "Name", kChords[i], 42, {0, 0}, {130, 90}, ui::kLight, true);
        c.crdGos[size_t(i)] = &label.element();
    }
    for (int i = 0; i < 3; ++i) {
        // All the ripples wait on the first chord label, whose centre is also (-296, 155).
        engine::Image& ripple = ui::image(page, "effetc" + std::to_string(i), "Images/IntroRipple",
                                          {-296, 155}, {110, 110}, kClear);
        c.effetcs[size_t(i)] = &ripple.element();
    }
    c.finger = &ui::image(page, "finger", "Images/FingerDot", {-150, -52}, {56, 56}).element();
    c.strum = &ui::image(page, "strum", "Images/IntroStrumArrow", {230, -80}, {90, 200}).element();
    // The pick hangs from root, not from the page 3 picture, so neither the picture's active state
    // nor the FollowAlpha below reaches it.
    c.imgPage3_Ph = &ui::image(root, "imgPage3_Ph", "Images/IntroPick",
                               {kPicture.x + 120, kPicture.y - 40}, {130, 154}, kClear);
    // The labels, finger and strum arrow come in with their picture; the highlight then sets
    // the labels' colours at full alpha, as the picture has by then.
    auto& follow = page.addComponent<ui::FollowAlpha>();
    // FollowAlpha works from explicit lists: a new child of this page that should fade with the
    // picture has to be pushed here too. The ripples are left out and keep their own alpha.
    follow.source = c.imgPage3;
    for (Element* label : c.crdGos) {
        follow.images.push_back(label->getComponent<engine::Image>());
        follow.texts.push_back(label->getComponentInChildren<engine::Text>(true));
    }
    follow.images.push_back(c.finger->getComponent<engine::Image>());
    follow.images.push_back(c.strum->getComponent<engine::Image>());
    // Hiding the page takes its labels, ripples, finger and arrow with it; the pick, a sibling,
    // needs its own call.
    page.setActive(false);
    c.imgPage3_Ph->element().setActive(false);
}

void buildTextBlock(Element& root, Controller::IntroPageController& c) {
    Element& block = root.createChild("TextBlock");
    ui::place(block, kTextBlock, kTextBlockSize);
    c.Title = &blockText(block, "Title", kTitle, 64, {810, 170}, ui::kLight, true);
    // The x comes from the controller's constant, as it does for the lines, so the built layout
    // and the controller share one value.
    placeLeft(c.Title->element(), {810, 170}, Controller::IntroPageController::titleRestX, 110);
    c.desc1 = &line(block, 1, kLines[0]);
    c.desc2 = &line(block, 2, kLines[1]);
    c.desc3 = &line(block, 3, kLines[2]);
}

}  // namespace

void buildIntroPageScreen(Element& root) {
    ui::background(root, 0.4f);
    Element& controller = root.createChild("IntroPageController");
    auto& c = controller.addComponent<Controller::IntroPageController>();

    buildPage1(root, c);
    buildPage2(root, c);
    buildPage3(root, c);
    buildTextBlock(root, c);

    // The block's lower edge lies at 60 - 330 = -270 and the button's upper edge at -420 + 56 =
    // -364, so the two stay 94 units apart.
    c.wizardBt = &ui::button(root, "wizardBt", "Images/ButtonTeal", kNext, {600, -420}, {420, 112},
                             ui::kInk, 42);
    // It is unresponsive only briefly while the text block switches: no greying for that.
    c.wizardBt->disabledColor = c.wizardBt->normalColor;
    // ui::button hands back the button alone, so its label is looked up among the children; the
    // controller needs it to change the word.
    c.bt_MainText = c.wizardBt->element().getComponentInChildren<engine::Text>(true);

    c.IntroAudio1 = &voice(root, "IntroAudio1", "Audios/Intro1");
    c.IntroAudio2_1 = &voice(root, "IntroAudio2_1", "Audios/Intro2_1");
    c.IntroAudio2_2 = &voice(root, "IntroAudio2_2", "Audios/Intro2_2");
    c.IntroAudio2_3 = &voice(root, "IntroAudio2_3", "Audios/Intro2_3");
    c.IntroAudio3 = &voice(root, "IntroAudio3", "Audios/Intro3");

    c.page1Actor = &root.createChild("page1Actor").addComponent<Controller::IntroActor1>();
    c.page2Actor = &root.createChild("page2Actor").addComponent<Controller::IntroActor2>();
    c.page3Actor = &root.createChild("page3Actor").addComponent<Controller::IntroActor3>();
    c.page4Actor = &root.createChild("page4Actor").addComponent<Controller::IntroActor4>();
    // Controller and actors refer to each other by plain pointers into the tree under root, which
    // hold only while those elements exist.
    c.page1Actor->pageController = &c;
    c.page2Actor->pageController = &c;
    c.page3Actor->pageController = &c;
    c.page4Actor->pageController = &c;
}

}  // namespace screens
