/*
 * Drives the radio from its two controls, the radio panel and the home screen's button, against a
 * local player that records what it is told. The button works through the player held in
 * SOManager, keeps the shared playing flag and the stored preference in step and picks its icon
 * from the on or off state. The panel's switch and slider reach the player but leave the flag and
 * the preference alone, so the two controls can show different states. The preference and the
 * player have to be in place before the home screen opens, because they are read at registration.
 */
#include <gtest/gtest.h>

#include "framework/RadioToggle.h"
#include "tests/lobby/LobbyPanelsFixture.h"

namespace kolvar::lobby::testing {
namespace {

using framework::SOManager;

TEST_F(LobbyPanelsFixture, RadioPanelExpandsToItsFullHeightAndCollapsesFromAnyOther) {
    auto* view = Open<RadioView>();
    ASSERT_NE(view, nullptr);
    auto* mediator = dynamic_cast<RadioViewMediator*>(view->ViewMediator());
    ASSERT_NE(mediator, nullptr);
    auto& container = *view->Container;
    // Only the collapsed height of 77 expands, to 215. Any other height, such as 100 from a
    // half-finished resize, collapses to 77.
    const struct { float from, to; } cases[] = {{77, 215}, {100, 77}, {215, 77}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        container.SetSizeDelta({280, c.from});
        view->Button->Press();
        // The extra 0.05 seconds carries the loop past the end of the resize, so the final height
        // is read and not one on the way.
        loop.Advance(RadioViewMediator::kResizeSeconds + 0.05);
        EXPECT_FLOAT_EQ(container.SizeDelta().y, c.to);
        EXPECT_FLOAT_EQ(container.SizeDelta().x, 280);
    }
    // A second press while the first still runs starts from where the first has got to.
    container.SetSizeDelta({280, 77});
    view->Button->Press();
    // After 0.1 seconds the height has left 77, so the second press counts as a collapse and the
    // panel ends at 77 again, not at 215.
    loop.Advance(0.1);
    view->Button->Press();
    loop.Advance(RadioViewMediator::kResizeSeconds + 0.05);
    EXPECT_FLOAT_EQ(container.SizeDelta().y, 77);
}

TEST_F(LobbyPanelsFixture, RadioPanelSwitchAndVolumeDriveThePlayerButNotTheSharedFlag) {
    auto* view = Open<RadioView>();
    ASSERT_NE(view, nullptr);
    // The slider's value is applied once at registration.
    ASSERT_EQ(radio->volumes.size(), 1u);
    EXPECT_FLOAT_EQ(radio->volumes[0], view->Slider->Value());

    view->Switcher->OnButtonClicked();
    EXPECT_TRUE(radio->IsPlaying());
    EXPECT_FALSE(SOManager::PlayerIsAudioPlaying);
    view->Switcher->OnButtonClicked();
    EXPECT_FALSE(radio->IsPlaying());
    EXPECT_EQ(radio->stops, 1);

    view->Slider->SetValue(0.25f);
    EXPECT_FLOAT_EQ(radio->Volume(), 0.25f);
    EXPECT_FALSE(preferences.HasKey(framework::RadioToggle::kPreference));
}

// The home screen's radio button, over the home screen's own fixture.
class HomeRadio : public HomeFixture {
protected:
    // The player must be set before a test calls Open(), since a remembered radio is switched on
    // while the home screen registers.
    void SetUp() override {
        HomeFixture::SetUp();
        SOManager::Player = radio;
        SOManager::PlayerIsAudioPlaying = false;
        Get<framework::PlayAudioSignal>()->AddListener(
            [this](const framework::ClipRef&, float) { ++clicks; });
    }
    // SOManager is static and would carry the player and the flag into the next test.
    void TearDown() override {
        SOManager::Player.reset();
        SOManager::PlayerIsAudioPlaying = false;
        HomeFixture::TearDown();
    }
    std::string Icon(HomeView* view) const {
        return view->RadioButton->Object()->FindChild("Icon")->Find<engine::Image>()->SpriteName();
    }
    // Held here as well as in SOManager, so a test can clear SOManager::Player and the fixture's
    // player still exists.
    std::shared_ptr<standins::LocalRadioPlayer> radio =
        std::make_shared<standins::LocalRadioPlayer>();
    // Counts every PlayAudioSignal, whichever clip it carries, as a button click.
    int clicks = 0;
};

TEST_F(HomeRadio, RememberedRadioComesBackOnAtRegistration) {
    preferences.SetInt(framework::RadioToggle::kPreference, 1);
    auto* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(radio->IsPlaying());
    EXPECT_TRUE(SOManager::PlayerIsAudioPlaying);
    EXPECT_EQ(Icon(view), "RadioOpen");
    // The shared panel is parked off screen.
    auto* panel = views->GetOnly<RadioView>();
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->Container->AnchoredPosition().x, -5500);
}

// A preference that was never stored and a stored 0 must behave alike; the view is destroyed
// between the two so that the second registration starts afresh.
TEST_F(HomeRadio, WithoutTheChoiceNothingPlaysAndTheButtonShowsOff) {
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored);
        if (stored) preferences.SetInt(framework::RadioToggle::kPreference, 0);
        auto* view = Open();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(radio->plays, 0);
        EXPECT_EQ(Icon(view), "RadioClose");
        views->Destroy(*view);
        loop.AdvanceFrames(1);
    }
}

TEST_F(HomeRadio, ButtonTogglesTheRadioAndSwitchingOffClosesTheDetails) {
    auto* view = Open();
    ASSERT_NE(view, nullptr);
    view->RadioDetails->SetActive(true);

    view->RadioButton->Press();
    EXPECT_TRUE(radio->IsPlaying());
    EXPECT_EQ(preferences.GetInt(framework::RadioToggle::kPreference), 1);
    EXPECT_EQ(Icon(view), "RadioOpen");
    EXPECT_TRUE(view->RadioDetails->ActiveSelf());

    view->RadioButton->Press();
    EXPECT_FALSE(radio->IsPlaying());
    EXPECT_FALSE(SOManager::PlayerIsAudioPlaying);
    EXPECT_EQ(preferences.GetInt(framework::RadioToggle::kPreference), 0);
    EXPECT_EQ(Icon(view), "RadioClose");
    EXPECT_FALSE(view->RadioDetails->ActiveSelf());

    // Switching on again does not reopen the details: only switching off touches them, and it
    // closes them.
    view->RadioButton->Press();
    EXPECT_FALSE(view->RadioDetails->ActiveSelf());
    EXPECT_EQ(clicks, 3);

    // Without a player the button does nothing, not even the click.
    SOManager::Player.reset();
    view->RadioButton->Press();
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(Icon(view), "RadioOpen");
}

TEST_F(HomeRadio, PanelSwitchLeavesTheButtonShowingTheLastButtonState) {
    auto* view = Open();
    auto* panel = views->GetOnly<RadioView>();
    ASSERT_NE(panel, nullptr);
    // The home fixture binds no panel mediator: drive the panel's switch handler directly.
    RadioViewMediator switcher;
    // This mediator is built by hand, without injection, so it reaches the fixture's player
    // through SOManager.
    switcher.OnSwitcherChanged(true);
    EXPECT_TRUE(radio->IsPlaying());
    // Hiding and showing the screen gives the button the chance to refresh its icon. It stays at
    // "RadioClose" although the player is running, because the icon does not follow the player
    // itself.
    views->Disable(*view);
    views->Enable(*view);
    loop.AdvanceFrames(1);
    EXPECT_EQ(Icon(view), "RadioClose");
}

}  // namespace
}  // namespace kolvar::lobby::testing
