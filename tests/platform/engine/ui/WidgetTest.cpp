/*
 * Drives the toggle, slider, scrollbar, input field, switch and scroll view, mostly through
 * simulated taps, drags and keys, and checks both their values and what they report. Tests build
 * their widgets from boxes on the fixture's canvas at round coordinates, so that a tap position
 * can be turned into an expected value by hand. Listeners append to local lists, which shows the
 * order of reports and also that unchanged values stay silent. Animated movement advances only
 * when the test runs frames.
 */
#include "UiFixture.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Scrollbar.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/SpriteStore.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/engine/ui/UIItemValue.h"
#include "platform/engine/ui/UISwitcher.h"

namespace kolvar::engine::testing {
namespace {

class WidgetTest : public UiFixture {};

TEST_F(WidgetTest, ToggleGroupKeepsOneOnAndFindsTheFirstInLayoutOrder) {
    // Without an image the group's box is not there to be hit; the taps are meant for the toggles
    // in it.
    SceneObject* groupObject = Box(canvasObject, "Options", 0, 0, 1000, 1000, false);
    auto* group = groupObject->Add<ToggleGroup>();
    std::vector<Toggle*> t;
    std::vector<std::string> changes;
    // The toggles cover x 0 to 90, 100 to 190 and 200 to 290, so taps at 150 and 250 hit the
    // second and the third.
    for (int i = 0; i < 3; ++i) {
        SceneObject* o = Box(groupObject, "T" + std::to_string(i), 100.0f * i, 0, 90, 90);
        auto* value = o->Add<UIItemValue>();
        value->Key = "timer";
        value->Value = std::to_string(10 * (i + 1));
        Toggle* toggle = o->Add<Toggle>();
        toggle->SetGroup(group);
        // The index is captured by value because the listener runs long after the loop variable is
        // gone.
        toggle->onValueChanged.AddListener(
            [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        t.push_back(toggle);
    }
    EXPECT_EQ(group->FirstActiveToggle(), nullptr);
    driver.TapAt({150, 50});
    EXPECT_EQ(group->FirstActiveToggle(), t[1]);
    driver.TapAt({250, 50});
    EXPECT_TRUE(t[2]->IsOn());
    EXPECT_FALSE(t[1]->IsOn());
    // The toggle that gives way reports off before the newly tapped one reports on.
    EXPECT_EQ(changes, (std::vector<std::string>{"1+", "1-", "2+"}));
    // The only toggle on cannot be switched off unless the group allows it.
    driver.TapAt({250, 50});
    EXPECT_TRUE(t[2]->IsOn());
    group->SetAllowSwitchOff(true);
    driver.TapAt({250, 50});
    EXPECT_FALSE(group->AnyTogglesOn());
    // Layout order, not registration order.
    t[2]->Object()->MoveToFirst();
    EXPECT_EQ(group->Toggles(), (std::vector<Toggle*>{t[2], t[0], t[1]}));
    // Setting from code works like a tap here: t[0] becomes the active toggle although t[2] now
    // stands first, since that one is off.
    t[0]->SetIsOn(true);
    EXPECT_EQ(group->FirstActiveToggle(), t[0]);
    EXPECT_EQ(group->FirstActiveToggle()->Object()->Find<UIItemValue>()->GetValueAsInt(), 10);
}

TEST_F(WidgetTest, ItemValueReadsIntegersFloatsAndBooleans) {
    struct Case {
        const char* value;
        int asInt;
        float asFloat;
        bool asBool;
    } cases[] = {
        {"1", 1, 1, true},
        {"0", 0, 0, false},
        {"2", 2, 2, false},
        {"true", 0, 0, true},
        {"TRUE", 0, 0, true},
        {"False", 0, 0, false},
        {"yes", 0, 0, false},
        {"", 0, 0, false},
        {"-7", -7, -7, false},
        {"1.5", 0, 1.5f, false},
        {" 12 ", 12, 12, false},
        {"12abc", 0, 0, false},
        {"99999999999", 0, 99999999999.0f, false},
    };
    // The whole text must be a number, apart from spaces around it: "12abc" reads as 0, and "1.5"
    // is no integer, so it gives 0 and not 1. A value too large for int also gives 0, while the
    // float still holds it. Only "1" and "true" in either case shown count as true; "2" and "yes"
    // do not.
    UIItemValue v;
    for (const Case& c : cases) {
        v.Value = c.value;
        EXPECT_EQ(v.GetValueAsInt(), c.asInt) << c.value;
        EXPECT_FLOAT_EQ(v.GetValueAsFloat(), c.asFloat) << c.value;
        EXPECT_EQ(v.GetValueAsBool(), c.asBool) << c.value;
    }
}

TEST_F(WidgetTest, SliderClampsRoundsAndReportsOnlyRealChanges) {
    SceneObject* o = Box(canvasObject, "Slider", 100, 100, 200, 20);
    SceneObject* area = Box(o, "Area", 0, 0, 200, 20, false);
    area->Rect().SetAnchors({0, 0}, {1, 1});
    // Once the anchors are stretched to the parent's corners, the size delta is added to the
    // parent's size. It has to be zeroed, or the 200 x 20 from Box would make the area 400 wide.
    area->Rect().SetSizeDelta({0, 0});
    SceneObject* handle = Box(area, "Handle", 0, 0, 20, 20);
    auto* s = o->Add<Slider>();
    s->SetHandleRect(&handle->Rect());
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    s->SetValue(2);  // clamped to 1
    s->SetValue(1);  // unchanged: silent
    // Changes the value without a report, so 0.25 does not appear in the list below.
    s->SetValueSilently(0.25f);
    s->SetMinValue(0);
    s->SetMaxValue(10);
    s->SetWholeNumbers(true);
    s->SetValue(3.6f);                               // 4
    EXPECT_EQ(seen, (std::vector<float>{1, 0, 4}));  // whole numbers turned 0.25 into 0
    // The handle's anchor is the share of the range: 4 of 0 to 10.
    EXPECT_FLOAT_EQ(handle->Rect().AnchorMin().x, 0.4f);
    // A press at three quarters of the slide area sets the value.
    driver.TapAt({250, 110});
    EXPECT_FLOAT_EQ(s->Value(), 8);  // 7.5 rounded
    EXPECT_EQ(seen.back(), 8);
    // Dragging the handle along follows the pointer.
    driver.DragBetween({150, 110}, {290, 110}, 4);
    EXPECT_FLOAT_EQ(s->Value(), 10);  // 9.5 rounded
    // From here on neither a tap nor a drag may move the value from 10.
    s->SetInteractable(false);
    driver.TapAt({110, 110});
    driver.DragBetween({250, 110}, {110, 110}, 4);
    EXPECT_FLOAT_EQ(s->Value(), 10);
}

TEST_F(WidgetTest, ScrollbarSnapsToSteps) {
    Scrollbar bar;
    struct Case {
        int steps;
        float in, out;
    } cases[] = {{0, 0.33f, 0.33f}, {2, 0.4f, 0}, {2, 0.6f, 1},   {5, 0.3f, 0.25f},
                 {5, 0.9f, 1},      {3, -1, 0},   {1, 0.7f, 0.7f}};
    // With n steps the stops lie 1 / (n - 1) apart. For 5 steps, 0.3 x 4 = 1.2 rounds to stop 1,
    // which is 0.25, and 0.9 x 4 = 3.6 rounds to stop 4, which is 1. With 0 or 1 steps the value
    // is left as it is, and values below 0 are clamped.
    for (const Case& c : cases) {
        bar.SetNumberOfSteps(c.steps);
        bar.SetValue(c.in);
        EXPECT_FLOAT_EQ(bar.Value(), c.out) << c.steps << " steps, " << c.in;
    }
}

TEST_F(WidgetTest, InputFieldMasksLimitsAndSubmitsOnReturn) {
    SceneObject* o = Box(canvasObject, "Password", 100, 100, 300, 50);
    SceneObject* textObject = Box(o, "Text", 0, 0, 300, 50, false);
    SceneObject* placeholderObject = Box(o, "Placeholder", 0, 0, 300, 50, false);
    Text* text = textObject->Add<Text>();
    Text* placeholder = placeholderObject->Add<Text>();
    placeholder->SetText("Şifre");
    auto* field = o->Add<InputField>();
    field->SetTextComponent(text);
    field->SetPlaceholder(placeholder);
    field->SetContentType(InputField::ContentType::Password);
    field->SetCharacterLimit(5);
    std::vector<std::string> submitted, ended;
    field->onSubmit.AddListener([&](const std::string& s) { submitted.push_back(s); });
    field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
    EXPECT_TRUE(placeholderObject->ActiveSelf());

    // The limit cuts the typed text after five characters. The ş takes two bytes in UTF-8, so
    // counting bytes would have stopped one letter early.
    ASSERT_TRUE(driver.Type("Password", "şifre<b>123"));
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(field->GetText(), "şifre");  // five code points, not five bytes
    // The field keeps the real text, and the text component gets one asterisk for each character.
    EXPECT_EQ(text->GetText(), "*****");
    EXPECT_FALSE(placeholderObject->ActiveSelf());
    EXPECT_FALSE(driver.IsTextOnScreen("şifre"));

    driver.PressKey(Key::Backspace);
    EXPECT_EQ(field->GetText(), "şifr");
    // Return reports the text as submitted and as the end of editing, and gives up the focus.
    driver.PressKey(Key::Return);
    EXPECT_EQ(submitted, std::vector<std::string>{"şifr"});
    EXPECT_EQ(ended, std::vector<std::string>{"şifr"});
    EXPECT_FALSE(field->IsFocused());
    // Unfocused fields ignore typing.
    queue.Push(InputEvent::Typed("x"));
    driver.RunFrames(1);
    EXPECT_EQ(field->GetText(), "şifr");

    // A standard field shows markup typed by the user literally.
    field->SetContentType(InputField::ContentType::Standard);
    // A limit of 0 means no limit, so all nine characters of the markup fit.
    field->SetCharacterLimit(0);
    field->SetText("<b>hi</b>");
    EXPECT_EQ(text->VisibleText(), "<b>hi</b>");
    // While a native box is over the field, the field leaves the keyboard to it.
    field->SetNativeInputActive(true);
    driver.Type("Password", "zz");
    EXPECT_EQ(field->GetText(), "<b>hi</b>");
}

TEST_F(WidgetTest, SwitchTogglesOnlyWhenInteractableAndDrawsWithBothSprites) {
    auto on = Sprite::Whole("SwitchOn", Texture::Filled(4, 4, 0x00ff00ff));
    auto off = Sprite::Whole("SwitchOff", Texture::Filled(4, 4, 0xff0000ff));
    // The switch finds its pictures by name in the default store, so they must be there before it
    // first draws.
    SpriteStore::Default().Put("SwitchOn", on);
    SpriteStore::Default().Put("SwitchOff", off);
    struct Case {
        bool interactable;
        bool sprites;
        bool checkedAfter;
        float knobX;
        int changed;
    } cases[] = {
        {true, true, false, 0, 1}, {false, true, true, 1, 0}, {true, false, false, 0.5f, 1}};
    // A switch starts checked. The first case flips it and the knob goes to 0; the second is
    // locked, so it stays checked with the knob at 1; the third flips too, but without sprites its
    // knob is left alone.
    for (const Case& c : cases) {
        SceneObject* o = Box(canvasObject, "Switch", 100, 100, 100, 50);
        SceneObject* knob = Box(o, "Knob", 0, 0, 40, 40);
        // The knob starts in the middle, a place the switch itself does not choose, so 0.5
        // afterwards proves that it was not moved.
        knob->Rect().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        auto* sw = o->Add<UISwitcher>();
        sw->Indicator = knob->Rect().RectHandle();
        if (c.sprites) {
            sw->SpriteOn = "SwitchOn";
            sw->SpriteOff = "SwitchOff";
        }
        sw->Interactable = c.interactable;
        int clicked = 0, changed = 0;
        sw->OnClicked = [&] { ++clicked; };
        sw->OnChanged = [&](bool) { ++changed; };
        driver.RunFrames(1);  // starts: takes a button, draws "on"
        driver.TapAt({120, 120});
        // A locked switch still reports the click; only the change is held back.
        EXPECT_EQ(clicked, 1);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(sw->Checked, c.checkedAfter);
        EXPECT_FLOAT_EQ(knob->Rect().AnchorMin().x, c.knobX);
        // The pivot moves along with the anchor, which keeps the knob inside the switch at both
        // ends. Without sprites it keeps the 0 from Box.
        EXPECT_FLOAT_EQ(knob->Rect().Pivot().x, c.sprites ? c.knobX : 0.0f);
        if (c.sprites) {
            EXPECT_EQ(o->Find<Image>()->GetSprite(), c.checkedAfter ? on : off);
        }
        // The next case puts its switch on the same spot, where this one could otherwise take the
        // tap.
        scene.Destroy(o);
    }
}

TEST_F(WidgetTest, ScrollViewNormalizedPositionAndDeterministicInertia) {
    SceneObject* view = Box(canvasObject, "View", 0, 0, 400, 400);
    auto* scroll = view->Add<ScrollRect>();
    // The content is 1000 higher than the view. That is the whole travel: position 0 shows its
    // bottom at y 0, position 1 shows its top at y -1000.
    SceneObject* content = Box(view, "Content", 0, 0, 400, 1400, false);
    scroll->SetContent(&content->Rect());
    scroll->SetHorizontal(false);
    std::vector<Vector2> changes;
    scroll->onValueChanged.AddListener([&](Vector2 v) { changes.push_back(v); });
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.0f);  // the content's bottom is in view
    scroll->SetVerticalNormalizedPosition(0);  // "scroll to newest": already there
    EXPECT_FLOAT_EQ(content->Rect().AnchoredPosition().y, 0);
    scroll->SetVerticalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(content->Rect().AnchoredPosition().y, -1000);
    EXPECT_FALSE(changes.empty());

    // The same fling twice gives exactly the same path.
    auto fling = [&] {
        scroll->SetVerticalNormalizedPosition(1);
        scroll->SetVelocity({0, 2000});
        std::vector<float> ys;
        for (int i = 0; i < 30; ++i) {
            driver.RunFrames(1);
            ys.push_back(content->Rect().AnchoredPosition().y);
        }
        return ys;
    };
    auto a = fling();
    auto b = fling();
    // Compared exactly, not nearly, so any influence of real time on the movement would show.
    EXPECT_EQ(a, b);
    EXPECT_GT(a[0], -1000);
    EXPECT_GT(a[5], a[0]);
    // Decelerating: each step shorter than the one before while it moves freely.
    EXPECT_LT(a[2] - a[1], a[1] - a[0]);
    // Speed left over from the fling would carry the content away from the position set next.
    scroll->SetVelocity({});
    float y = content->Rect().AnchoredPosition().y;
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NE(content->Rect().AnchoredPosition().y, y);
    driver.RunFrames(10);  // within bounds and at rest: stays
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.5f);
}

}  // namespace
}  // namespace kolvar::engine::testing
