// The forms' fades, shake and focus delays, on the manual tween clock.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/CanvasGroup.h"
#include "signin/TarvelinForgotPasswordViewMediator.h"
#include "signin/TarvelinLoginViewMediator.h"
#include "signin/TarvelinSignupViewMediator.h"
#include "tests/signin/SigninFixture.h"

namespace kolvar::signin::testing {
namespace {

using engine::CanvasGroup;
using engine::InputField;

// Gives -1 when the object or its group is missing, a value no real opacity has, so a check for
// exactly 0 or 1 fails instead of passing by accident.
float AlphaOf(engine::SceneObject* object) {
    auto* group = object ? object->Find<CanvasGroup>() : nullptr;
    return group ? group->Alpha() : -1.0f;
}

// The member form over a view made by the fake view manager, with its container at (10, 20).
struct MemberForm {
    explicit MemberForm(SigninFixture& f) : fixture(f) {
        f.views->Allow<TarvelinLoginView>();
        // Made through the view manager and not directly in the scene, so that it is in live and
        // closing the form really finds something to destroy.
        view = static_cast<TarvelinLoginView*>(f.views->Create(typeid(TarvelinLoginView)));
        auto* body = f.views->scene.CreateObject("Container", view->Object());
        body->Rect().SetAnchoredPosition({10, 20});
        view->Container = base::MakeHandle(body);
        auto field = [&](const char* name) {
            auto* o = f.views->scene.CreateObject(name, body);
            return base::MakeHandle(o->Add<InputField>());
        };
        view->UsernameInputField = field("User");
        view->PasswordInputField = field("Password");
        auto button = [&](const char* name) {
            auto* o = f.views->scene.CreateObject(name, body);
            return base::MakeHandle(o->Add<engine::Button>());
        };
        view->LoginButton = button("Login");
        view->CloseButton = button("Close");
        // The view's handles are filled by now. The mediator then gets its view, its injected
        // members and last OnRegister, which starts the fade and needs all of them.
        mediator.View = base::MakeHandle(view);
        inject::Resolution r;
        inject::Injector in(f.context->Injection(), r);
        mediator.Inject(in);
        mediator.OnRegister();
    }
    // Tests declare the form after the fixture, so this runs first, while the fixture's clock and
    // signals still exist.
    ~MemberForm() { mediator.OnRemove(); }
    engine::Vector2 Body() const { return view->Container->Rect().AnchoredPosition(); }

    SigninFixture& fixture;
    TarvelinLoginView* view = nullptr;
    TarvelinLoginViewMediator mediator;
};

TEST(SigninFormMotion, MemberFormFadesInAndFadesOutBeforeItCloses) {
    SigninFixture f;
    MemberForm form(f);
    auto* root = form.view->Object();
    EXPECT_FLOAT_EQ(AlphaOf(root), 0.0f);
    // Halfway through a half-second fade. The 0.26 added below makes 0.51, just past the end, so
    // rounding cannot leave the opacity short of 1.
    f.tweens->Update(0.25);
    EXPECT_GT(AlphaOf(root), 0.0f);
    EXPECT_LT(AlphaOf(root), 1.0f);
    f.tweens->Update(0.26);
    EXPECT_FLOAT_EQ(AlphaOf(root), 1.0f);

    form.view->CloseButton->onClick.Invoke();
    // At 0.45 seconds the closing fade is unfinished and the view must still be there; the next
    // 0.1 passes the half second, and exactly one destroy request follows.
    f.tweens->Update(0.45);
    EXPECT_EQ(f.views->Count("destroy TarvelinLoginView"), 0);  // still fading
    EXPECT_LT(AlphaOf(root), 1.0f);
    f.tweens->Update(0.1);
    EXPECT_EQ(f.views->Count("destroy TarvelinLoginView"), 1);
}

TEST(SigninFormMotion, MemberFormShakesForHalfASecondAndEndsInPlace) {
    SigninFixture f;
    MemberForm form(f);
    form.view->UsernameInputField->SetText("uye");  // the password stays empty
    form.view->LoginButton->onClick.Invoke();
    float farthest = 0;
    // 29 frames of a sixtieth are about 0.483 seconds, so every sample falls inside the shake. The
    // 0.05 added afterwards brings the total to about 0.533, past its end.
    for (int i = 0; i < 29; ++i) {
        f.tweens->Update(1.0 / 60);
        auto p = form.Body();
        // Distance from the resting place (10, 20), not from the origin, since the shake must move
        // around wherever the layout put the body.
        farthest = std::max(farthest, std::hypot(p.x - 10, p.y - 20));
    }
    EXPECT_GT(farthest, 20.0f);  // a shake one can see
    EXPECT_LE(farthest, 100.0f + 0.01f);
    f.tweens->Update(0.05);
    EXPECT_FLOAT_EQ(form.Body().x, 10.0f);
    EXPECT_FLOAT_EQ(form.Body().y, 20.0f);

    // A press during a shake ends that one in place and starts again: no drift.
    form.view->LoginButton->onClick.Invoke();
    f.tweens->Update(0.2);
    form.view->LoginButton->onClick.Invoke();
    // This is 0.65 seconds after the first press but 0.45 after the second, so a shake still timed
    // from the first would be over by now. The final 0.1 ends the second one at 0.55.
    f.tweens->Update(0.45);
    EXPECT_NE(form.Body().x, 10.0f);  // the second shake runs its full half second
    f.tweens->Update(0.1);
    EXPECT_FLOAT_EQ(form.Body().x, 10.0f);
    EXPECT_FLOAT_EQ(form.Body().y, 20.0f);
}

TEST(SigninFormMotion, ReturnMovesTheFocusAfterATenthOfASecond) {
    SigninFixture f;
    MemberForm form(f);
    form.view->UsernameInputField->Focus();
    form.view->UsernameInputField->onSubmit.Invoke("uye");
    // The field gives up the focus at once, while the next one takes it only later; in between
    // neither has it. The steps of 0.09 and 0.02 fall on either side of the tenth of a second.
    EXPECT_FALSE(form.view->UsernameInputField->IsFocused());
    f.tweens->Update(0.09);
    EXPECT_FALSE(form.view->PasswordInputField->IsFocused());
    f.tweens->Update(0.02);
    EXPECT_TRUE(form.view->PasswordInputField->IsFocused());
    form.view->PasswordInputField->Unfocus();
}

// A server form whose background and body carry opacity groups, as their layouts do.
template <typename V, typename M>
struct ServerForm {
    // Built straight in the scene, so the view manager does not know this view; the fades tested
    // here never need to close it. The body hangs under the background, and each has its own
    // group, so the two opacities can be read apart.
    explicit ServerForm(SigninFixture& f) {
        object = f.views->scene.CreateObject("Form");
        view = object->template Add<V>();
        auto* background = f.views->scene.CreateObject("Background", object);
        background->template Add<CanvasGroup>();
        auto* body = f.views->scene.CreateObject("Container", background);
        body->template Add<CanvasGroup>();
        view->Background = base::MakeHandle(background);
        view->Container = base::MakeHandle(body);
        mediator.View = base::MakeHandle(view);
        inject::Resolution r;
        inject::Injector in(f.context->Injection(), r);
        mediator.Inject(in);
        mediator.OnRegister();
    }
    ~ServerForm() { mediator.OnRemove(); }
    engine::SceneObject* object = nullptr;
    V* view = nullptr;
    M mediator;
};

// Runs the same steps for any server form; the name is printed with a failure to show which form
// broke.
template <typename V, typename M>
void ServerFormFades(const char* name) {
    SigninFixture f;
    ServerForm<V, M> form(f);
    auto* background = form.view->Background.Get();
    auto* body = form.view->Container.Get();
    EXPECT_FLOAT_EQ(AlphaOf(background), 0.0f) << name;
    // One step past the half second, enough to finish the opening fade of the background.
    f.tweens->Update(0.51);
    EXPECT_FLOAT_EQ(AlphaOf(background), 1.0f) << name;

    // A refusal brings the body back from aside, fading in.
    body->Rect().SetAnchoredPosition({-2000, 30});
    // The sign-up failure signal drives the forgotten-password form too. The position is restored
    // at once, with x going from -2000 to 0 and y staying at 30, and only the opacity takes time,
    // starting from 0.
    f.Get<SignupFailedSignal>()->Dispatch();
    EXPECT_FLOAT_EQ(body->Rect().AnchoredPosition().x, 0.0f) << name;
    EXPECT_FLOAT_EQ(body->Rect().AnchoredPosition().y, 30.0f) << name;
    EXPECT_FLOAT_EQ(AlphaOf(body), 0.0f) << name;
    // Half of the fade, then 0.26 more to pass its end, the same timing as for the member form.
    f.tweens->Update(0.25);
    EXPECT_GT(AlphaOf(body), 0.0f) << name;
    EXPECT_LT(AlphaOf(body), 1.0f) << name;
    f.tweens->Update(0.26);
    EXPECT_FLOAT_EQ(AlphaOf(body), 1.0f) << name;
}

TEST(SigninFormMotion, ServerFormsFadeInAndBringTheBodyBackFading) {
    // Each call builds its own fixture, so no signal listener or running tween carries over from
    // one form to the other.
    ServerFormFades<TarvelinSignupView, TarvelinSignupViewMediator>("sign-up");
    ServerFormFades<TarvelinForgotPasswordView, TarvelinForgotPasswordViewMediator>(
        "forgotten password");
}

}  // namespace
}  // namespace kolvar::signin::testing
