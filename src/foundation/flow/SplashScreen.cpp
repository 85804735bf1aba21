#include "foundation/flow/SplashScreen.h"

#include "foundation/UiTexts.h"
#include "foundation/flow/Splash_Origin.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "widgets/Widgets.h"

namespace screens {

namespace {

constexpr engine::Vec2 kPanelSize{1120, 600};
constexpr engine::Vec2 kPanelPos{0, -170};
constexpr engine::Vec2 kButtonSize{400, 104};

// The panel's first view: the request, the two links, decline and accept.
engine::Element& buildWelcome(engine::Element& panel, Controller::Splash_Origin& c) {
    engine::Element& part = ui::fill(panel, "WelcomPart");
    using Util::UiText;
    using Util::uiText;
    ui::text(part, "WelcomeTitle", uiText(UiText::WelcomeTitle), 54, {0, 222}, {1000, 80},
             ui::kTeal, true);
    ui::text(part, "WelcomeBody", uiText(UiText::WelcomeBody), 34, {0, 100}, {960, 140},
             ui::kMuted);
    c.privacyBtn =
        &ui::button(part, "privacyBtn", "Images/ButtonDark", uiText(UiText::PrivacyPolicy),
                    {-230, -40}, {420, 96}, ui::kTeal, 36);
    c.termBtn = &ui::button(part, "termBtn", "Images/ButtonDark", uiText(UiText::TermsOfUse),
                            {230, -40}, {420, 96}, ui::kTeal, 36);
    c.optionBtn = &ui::button(part, "optionBtn", "Images/ButtonDark", uiText(UiText::Decline),
                              {-230, -190}, kButtonSize, ui::kLight);
    c.acceptBtn = &ui::button(part, "acceptBtn", "Images/ButtonTeal", uiText(UiText::Accept),
                              {230, -190}, kButtonSize, ui::kInk);
    return part;
}

// The panel's second view, after declining.
engine::Element& buildDecline(engine::Element& panel) {
    engine::Element& part = ui::fill(panel, "CannotPart");
    using Util::UiText;
    using Util::uiText;
    ui::text(part, "DeclineTitle", uiText(UiText::DeclineTitle), 54, {0, 222}, {1000, 80},
             ui::kTeal, true);
    ui::text(part, "DeclineBody", uiText(UiText::DeclineBody), 34, {0, 80}, {960, 180}, ui::kMuted);
    return part;
}

}  // namespace

void buildSplashScreen(engine::Element& root) {
    engine::Engine& engine = engine::Engine::current();
    engine::Element& controller = root.createChild("Splash_Origin");
    auto& c = controller.addComponent<Controller::Splash_Origin>();

    ui::background(root, 0);

    // Covers the whole screen while asking: nothing behind it can be touched.
    engine::Element& mask = ui::shade(root, "AcceptMask", 0.55f, true).element();
    engine::Element& panel =
        ui::image(mask, "Panel", "Images/PanelBackground", kPanelPos, kPanelSize).element();
    c.AcceptMask = &mask;
    c.WelcomPart = &buildWelcome(panel, c);
    c.CannotPart = &buildDecline(panel);
    c.backBtn = &ui::button(panel, "backBtn", "Images/ButtonTeal", Util::uiText(Util::UiText::Back),
                            {0, -190}, kButtonSize, ui::kInk);
    ui::image(c.backBtn->element(), "BackArrow", "Images/BackArrow", {-140, 0}, {64, 64});
    c.CannotPart->setActive(false);
    c.backBtn->element().setActive(false);
    // The controller shows it on start only if acceptance is still missing, so a later start
    // never flashes the panel for a frame.
    mask.setActive(false);

    // Drawn above the mask, so the name stays readable while the panel asks.
    ui::image(root, "Logo", "Images/SplashLogo", {0, 380}, {220, 220});
    ui::text(root, "Title", "Six Strings", 96, {0, 205}, {1000, 120}, ui::kLight, true);

    engine::Element& voice = root.createChild("audioSource");
    auto& audio = voice.addComponent<engine::AudioSource>();
    audio.clip = engine.resources().clip("Audios/Start");
    if (auto mixer = engine.resources().mixer("Total")) {
        audio.outputGroup = mixer->findGroup("Master");
    }
    c.audioSource = &audio;
}

}  // namespace screens
