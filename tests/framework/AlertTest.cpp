/*
 * Drives alert dialogs from the signal that shows them to the callbacks that follow their closing,
 * in time that the tests advance by hand. WithButtons builds the request, Show dispatches it and
 * lets one frame pass, and the test then presses or inspects the view and its mediator. Button and
 * completion callbacks append to one list, calls, so that both their number and their order can be
 * compared. A close by button, overlay or id takes a fade of about half a second, so a test has to
 * advance past it before it expects the dialog gone. The last tests cover the busy overlay and the
 * internet alert.
 */
#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "platform/base/Log.h"

namespace kolvar::framework::testing {
namespace {

class AlertTest : public FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        quiet = std::make_unique<base::LogCapture>();  // the temporary resources carry no sprites
        views->SetAlwaysOnTop<LoadingView>(true);
        views->SetAlwaysOnTop<AlertView>(true);
        // The busy overlay has to survive DestroyAll, which removes the alert dialogs; the test of
        // DestroyAll near the end depends on this.
        views->Lock<LoadingView>();
    }
    // Returns the last dialog in the manager's list, or null if there is none, as after a request
    // with an empty text. With other dialogs open, a request that shows nothing would return an
    // older one.
    AlertView* Show(AlertVO vo) {
        Get<ShowAlertSignal>()->Dispatch(std::make_shared<AlertVO>(std::move(vo)));
        loop.AdvanceFrames(1);  // the dialog registers with its mediator
        auto all = views->Instances(typeid(AlertView));
        return all.empty() ? nullptr : static_cast<AlertView*>(all.back());
    }
    // The callback keeps its own copy of the tag, because it runs long after this function has
    // returned.
    AlertButtonVO Button(AlertButtonVO::AlertButtonColor colour, std::string text,
                         std::string tag) {
        AlertButtonVO b;
        b.Color = colour;
        b.Text = std::move(text);
        b.OnClicked = [this, tag] { calls.push_back("clicked " + tag); };
        return b;
    }
    // The completion callback records the index it is given, which is the button's position:
    // pressing the second of two buttons adds "complete 1".
    AlertVO WithButtons(std::vector<AlertButtonVO> buttons, std::string id = {}) {
        AlertVO vo;
        vo.Id = std::move(id);
        vo.Text = "Mesaj";
        vo.Buttons = std::move(buttons);
        vo.OnComplete = [this](int32_t i) { calls.push_back("complete " + std::to_string(i)); };
        return vo;
    }
    // Null if the view has no mediator or one of another type, so callers assert on it or rely on
    // Show having let a frame pass.
    static AlertViewMediator* MediatorOf(AlertView* view) {
        return dynamic_cast<AlertViewMediator*>(view->ViewMediator());
    }
    // Counts only one-shot plays of the clip named "Click"; other calls recorded by the audio
    // source do not matter.
    size_t Clicks() {
        auto* source = dynamic_cast<engine::RecordingAudioSource*>(Get<IAudioModel>()->Source());
        size_t n = 0;
        for (const auto& c : source->Calls())
            if (c.kind == engine::RecordingAudioSource::Kind::PlayOneShot && c.clip == "Click") ++n;
        return n;
    }
    std::unique_ptr<base::LogCapture> quiet;
    std::vector<std::string> calls;
};

TEST_F(AlertTest, SingleButtonOverlayActsAsTheButtonAfterTheFade) {
    AlertView* view =
        Show(WithButtons({Button(AlertButtonVO::AlertButtonColor::Red, "", "close")}));
    ASSERT_TRUE(view);
    auto* mediator = MediatorOf(view);
    ASSERT_TRUE(mediator);
    ASSERT_EQ(mediator->Buttons().size(), 1u);
    auto* label = mediator->Buttons()[0]->Object()->FindInChildren<engine::Text>(true);
    // The button was given an empty text, so its label falls back to the default.
    EXPECT_EQ(label->GetText(), "KAPAT");
    EXPECT_EQ(view->Text->GetText(), "Mesaj");
    ASSERT_TRUE(view->Overlay->Object()->ActiveSelf());
    loop.Advance(0.6);  // faded in

    view->Overlay->onClick.Invoke();
    EXPECT_EQ(Clicks(), 1u);  // the click plays at once
    EXPECT_TRUE(calls.empty());
    // After 0.45 s the fade is still running; 0.1 s more makes 0.55 s, and by then the dialog is
    // gone. The button's own callback comes before the completion callback.
    loop.Advance(0.45);
    EXPECT_TRUE(calls.empty());
    loop.Advance(0.1);
    EXPECT_FALSE(views->Has<AlertView>());
    EXPECT_EQ(calls, (std::vector<std::string>{"clicked close", "complete 0"}));
}

TEST_F(AlertTest, TwoButtonsOnlyTheButtonsCloseAndTheFirstPressWins) {
    AlertView* view =
        Show(WithButtons({Button(AlertButtonVO::AlertButtonColor::Red, "Hayır", "no"),
                          Button(AlertButtonVO::AlertButtonColor::Green, "Evet", "yes")}));
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->Overlay->Object()->ActiveSelf());
    auto* mediator = MediatorOf(view);
    ASSERT_EQ(mediator->Buttons().size(), 2u);
    mediator->Buttons()[1]->onClick.Invoke();
    // Further presses during the fade-out change nothing.
    mediator->Buttons()[0]->onClick.Invoke();
    mediator->Buttons()[1]->onClick.Invoke();
    // The button that was not pressed is disabled as well, so the choice cannot change during the
    // fade.
    EXPECT_FALSE(mediator->Buttons()[0]->Interactable());
    loop.Advance(0.6);
    // Three presses leave a single pair of entries, both for the button pressed first.
    EXPECT_EQ(calls, (std::vector<std::string>{"clicked yes", "complete 1"}));
}

TEST_F(AlertTest, ButtonsOfUnknownColourAreSkipped) {
    // The cast produces a colour that has no button design. The request still opens a dialog, but
    // only the green button is built.
    auto odd = Button(static_cast<AlertButtonVO::AlertButtonColor>(7), "?", "odd");
    AlertView* view =
        Show(WithButtons({odd, Button(AlertButtonVO::AlertButtonColor::Green, "Evet", "yes")}));
    ASSERT_TRUE(view);
    EXPECT_EQ(MediatorOf(view)->Buttons().size(), 1u);
}

TEST_F(AlertTest, CloseByIdFadesEveryMatchingDialogWithoutCallbacks) {
    // Two dialogs share an id and the third has none, so closing by id has to leave exactly 3 - 2
    // = 1 open.
    Show(WithButtons({Button(AlertButtonVO::AlertButtonColor::Red, "", "a")}, "SystemMessage"));
    Show(WithButtons({Button(AlertButtonVO::AlertButtonColor::Red, "", "b")}, "SystemMessage"));
    Show(WithButtons({Button(AlertButtonVO::AlertButtonColor::Red, "", "c")}));
    EXPECT_EQ(views->Instances(typeid(AlertView)).size(), 3u);
    EXPECT_EQ(views->Instances(typeid(AlertView))[0]->Object()->Name(), "AlertView(SystemMessage)");
    Get<DestroyAlertViewWithIdSignal>()->Dispatch("SystemMessage");
    loop.Advance(0.4);
    EXPECT_EQ(views->Instances(typeid(AlertView)).size(), 3u);  // still fading
    loop.Advance(0.2);
    EXPECT_EQ(views->Instances(typeid(AlertView)).size(), 1u);
    EXPECT_TRUE(calls.empty());
    Get<DestroyAlertViewWithIdSignal>()->Dispatch("systemmessage");  // exact ids only
    loop.Advance(0.6);
    EXPECT_EQ(views->Instances(typeid(AlertView)).size(), 1u);
}

TEST_F(AlertTest, EmptyTextShowsNothingAndCallsNothing) {
    // The request is complete apart from its text, so the missing text alone is what suppresses
    // the dialog.
    AlertVO vo = WithButtons({Button(AlertButtonVO::AlertButtonColor::Red, "", "x")});
    vo.Text.clear();
    Show(vo);
    loop.Advance(1);
    EXPECT_FALSE(views->Has<AlertView>());
    EXPECT_TRUE(calls.empty());
}

TEST_F(AlertTest, StoreLookShowsOnlyItsIconAndItsButtons) {
    int opened = 0;
    // The hook is static and captures a local counter by reference, so it is reset at the end of
    // the test.
    AlertViewMediator::OpenStore = [&](IViewManagerService&) { ++opened; };
    AlertVO vo = WithButtons({});
    vo.Store = 2;
    AlertView* view = Show(vo);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->Icon.size(), 4u);
    std::vector<bool> shown;
    for (const auto& icon : view->Icon) shown.push_back(icon->ActiveSelf());
    // Store counts from 1 and the icons from 0: the value 2 lights the icon at index 1.
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false, false}));
    EXPECT_TRUE(view->BackgroundStore->ActiveSelf());
    EXPECT_FALSE(view->Background->ActiveSelf());
    view->CloseButton->onClick.Invoke();
    loop.Advance(0.6);
    EXPECT_FALSE(views->Has<AlertView>());
    // The request does carry a completion callback, but closing with the close button does not
    // call it, nor does it open the store.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(opened, 0);

    // Show takes its argument by value, so the same request can be shown a second time.
    view = Show(vo);
    view->StoreButton->onClick.Invoke();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(views->Has<AlertView>());  // at once, no fade
    AlertViewMediator::OpenStore = nullptr;
}

TEST_F(AlertTest, DialogsClimbEveryTwoSeconds) {
    AlertView* view = Show(WithButtons({}));
    ASSERT_TRUE(view);
    auto* canvasHere = view->Object()->Find<engine::Canvas>();
    const int start = canvasHere->SortingOrder();
    loop.Advance(10);
    // One rise every 2 s gives 5 in 10 s; the range leaves room for a sixth at the edge of the
    // interval.
    const int rises = canvasHere->SortingOrder() - start;
    EXPECT_GE(rises, 5);
    EXPECT_LE(rises, 6);
}

TEST_F(AlertTest, DelayedCallbacksDieWithTheirDialog) {
    AlertView* view = Show(WithButtons({Button(AlertButtonVO::AlertButtonColor::Red, "", "x")}));
    view->Overlay->onClick.Invoke();
    // 0.2 s is well inside the fade, so the callbacks are still waiting when the dialog is
    // destroyed.
    loop.Advance(0.2);
    views->DestroyAll();  // a connection loss in the middle of the fade-out
    loop.Advance(1);
    EXPECT_TRUE(calls.empty());
    // Destroying the dialog must also end its fade, so that no tween goes on working on a view
    // that is gone.
    EXPECT_EQ(tweens.TweenCount(), 0u);
}

TEST_F(AlertTest, DestroyAllHidesTheBusyOverlayAndKeepsItTracked) {
    // The pointer is kept to show later that the very same overlay comes back, not a new one.
    auto* overlay = views->Get<LoadingView>(true);
    ASSERT_TRUE(overlay);
    Show(WithButtons({}));
    Show(WithButtons({}));
    views->DestroyAll();
    EXPECT_FALSE(views->Has<AlertView>());
    EXPECT_EQ(views->GetOnly<LoadingView>(), overlay);
    EXPECT_FALSE(overlay->Object()->ActiveSelf());
    loop.AdvanceFrames(1);
    // Asking for the overlay again activates the hidden instance.
    EXPECT_EQ(views->Get<LoadingView>(true), overlay);
    EXPECT_TRUE(overlay->Object()->ActiveSelf());
    // Its label is the translated wait text (no catalogue here: the Turkish text).
    EXPECT_EQ(overlay->Text->GetText(), "Lütfen Bekleyiniz...");
}

TEST_F(AlertTest, InternetStatusOnlyAlertsWhenUnreachable) {
    auto status = Get<IInternetStatusService>();
    int changes = 0;
    Get<InternetStatusChangedSignal>()->AddListener([&](InternetStatus) { ++changes; });
    auto first = status->Check();
    EXPECT_EQ(first->State(), inject::PromiseState::Resolved);
    EXPECT_EQ(changes, 1);
    auto second = status->Check();
    EXPECT_EQ(changes, 1);
    // Starts at a value the check does not produce, so Reachable proves that a listener added
    // after the promise has settled still gets the result.
    InternetStatus late = InternetStatus::None;
    second->Then([&](const InternetStatus& s) { late = s; });
    EXPECT_EQ(late, InternetStatus::Reachable);

    status->SetStatus(InternetStatus::NotReachable);
    loop.AdvanceFrames(1);
    auto alerts = views->Instances(typeid(AlertView));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->Object()->Name(), "AlertView(internet)");
    status->SetStatus(InternetStatus::NotReachable);  // unchanged: nothing
    // One change came from the first check and one from the loss of connection; the repeated
    // status adds none.
    EXPECT_EQ(changes, 2);
    status->SetStatus(InternetStatus::Reachable);
    // The alert closes by itself when the connection returns, but with the usual fade, so time has
    // to pass first.
    loop.Advance(0.6);
    EXPECT_FALSE(views->Has<AlertView>());
}

}  // namespace
}  // namespace kolvar::framework::testing
