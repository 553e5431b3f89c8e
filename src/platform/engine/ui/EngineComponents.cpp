// The engine's own component types, by the names layouts use (docs/layouts.md).

#include "platform/engine/Canvas.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/CanvasScaler.h"
#include "platform/engine/LayoutElement.h"
#include "platform/engine/ui/Animator.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/ComponentRegistry.h"
#include "platform/engine/ui/ContentSizeFitter.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/Mask.h"
#include "platform/engine/ui/RecyclingList.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Scrollbar.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/SpriteStore.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/engine/ui/UIItemValue.h"
#include "platform/engine/ui/UISwitcher.h"

namespace kolvar::engine {
namespace {

// Adds the keys that Image, RawImage and Text share. T only needs SetColour and SetRaycastTarget.
// The pointer hit test passes over a graphic that isn't a raycast target, so input can reach what
// lies behind it.
template <typename T>
void GraphicFields(ComponentRegistry::Builder<T>& b) {
    // The word template is required before Field because the type of b depends on T; without it
    // the compiler would read the < as less-than.
    b.template Field<Colour>("colour", [](T& g, const Colour& c) {
         g.SetColour(c);
     }).template Field<bool>("raycastTarget", [](T& g, bool v) { g.SetRaycastTarget(v); });
}

// Adds padding and child alignment, the keys that the grid and both stacking groups have in
// common.
template <typename T>
void GroupFields(ComponentRegistry::Builder<T>& b) {
    // The four numbers are passed on by position, so the type SetPadding takes decides which side
    // each one sets. Reordering its members would change what existing layouts mean.
    b.template Field<std::array<float, 4>>("padding", [](T& g, const std::array<float, 4>& p) {
         g.SetPadding({p[0], p[1], p[2], p[3]});
     }).template Field<Alignment>("childAlignment", [](T& g, Alignment a) {
        g.SetChildAlignment(a);
    });
}

// Adds the keys of the horizontal and vertical groups on top of the common ones. The grid stays
// out of this helper because its "spacing" is a Vector2, one gap per axis, where these groups take
// a single float.
template <typename T>
void StackFields(ComponentRegistry::Builder<T>& b) {
    GroupFields(b);
    b.template Field<float>("spacing", [](T& g, float s) { g.SetSpacing(s); })
        .template Field<bool>("childControlWidth", [](T& g, bool v) { g.SetChildControlWidth(v); })
        .template Field<bool>("childControlHeight",
                              [](T& g, bool v) { g.SetChildControlHeight(v); })
        .template Field<bool>("childForceExpandWidth",
                              [](T& g, bool v) { g.SetChildForceExpandWidth(v); })
        .template Field<bool>("childForceExpandHeight",
                              [](T& g, bool v) { g.SetChildForceExpandHeight(v); });
}

// Shared by Slider and Scrollbar so that both accept the same words. An initializer_list doesn't
// own its elements, but the array behind one at namespace scope lasts as long as the list itself,
// so a copy of the list passed to Enum still points at live pairs.
const std::initializer_list<std::pair<const char*, SliderDirection>> kDirections = {
    {"leftToRight", SliderDirection::LeftToRight}, {"bottomToTop", SliderDirection::BottomToTop}};
// Used for both axes of ContentSizeFitter. A new Fit value needs a word here before a layout can
// name it.
const std::initializer_list<std::pair<const char*, ContentSizeFitter::Fit>> kFits = {
    {"unconstrained", ContentSizeFitter::Fit::Unconstrained},
    {"min", ContentSizeFitter::Fit::Min},
    {"preferred", ContentSizeFitter::Fit::Preferred}};

}  // namespace

// Each Register call ties a component type to a name and gives back a builder, to which the
// chained calls add keys. The template argument of a key is the type its setter receives. The
// strings are what layouts depend on: changing one breaks layouts that use it, while a C++ setter
// can be renamed freely. The setters capture nothing, so they hold no reference to r or to a local
// and can be kept after this function returns.
void RegisterEngineComponents(ComponentRegistry& r) {
    // The hit test in EventSystem sorts by the canvas's effective order, highest first, so the
    // order of a canvas matters to input too.
    r.Register<Canvas>("Canvas")
        .Field<int>("sortingOrder", [](Canvas& c, int v) { c.SetSortingOrder(v); })
        .Field<bool>("overrideSorting", [](Canvas& c, bool v) { c.SetOverrideSorting(v); });
    // While an active group doesn't block raycasts, the hit test skips its object and everything
    // below it, even children whose own group does block them.
    r.Register<CanvasGroup>("CanvasGroup")
        .Field<float>("alpha", [](CanvasGroup& g, float v) { g.SetAlpha(v); })
        .Field<bool>("interactable", [](CanvasGroup& g, bool v) { g.SetInteractable(v); })
        .Field<bool>("blocksRaycasts", [](CanvasGroup& g, bool v) { g.SetBlocksRaycasts(v); });
    // Enum values are written as words, so reordering the C++ enum leaves layouts valid. The
    // braced pairs given inline last only until the end of this statement, unlike the named lists
    // above, so Enum must take what it needs from them during the call.
    r.Register<CanvasScaler>("CanvasScaler")
        .Enum<CanvasScaler::Mode>(
            "scaleMode",
            {{"constantPixelSize", CanvasScaler::Mode::ConstantPixelSize},
             {"scaleWithScreenSize", CanvasScaler::Mode::ScaleWithScreenSize}},
            [](CanvasScaler& s, CanvasScaler::Mode m) { s.SetScaleMode(m); })
        .Field<Vector2>("referenceResolution",
                        [](CanvasScaler& s, Vector2 v) { s.SetReferenceResolution(v); })
        .Field<float>("matchWidthOrHeight",
                      [](CanvasScaler& s, float v) { s.SetMatchWidthOrHeight(v); });
    r.Register<LayoutElement>("LayoutElement")
        .Field<bool>("ignoreLayout", [](LayoutElement& e, bool v) { e.SetIgnoreLayout(v); })
        .Field<float>("minWidth", [](LayoutElement& e, float v) { e.SetMinWidth(v); })
        .Field<float>("minHeight", [](LayoutElement& e, float v) { e.SetMinHeight(v); })
        .Field<float>("preferredWidth", [](LayoutElement& e, float v) { e.SetPreferredWidth(v); })
        .Field<float>("preferredHeight", [](LayoutElement& e, float v) { e.SetPreferredHeight(v); })
        .Field<float>("flexibleWidth", [](LayoutElement& e, float v) { e.SetFlexibleWidth(v); })
        .Field<float>("flexibleHeight", [](LayoutElement& e, float v) { e.SetFlexibleHeight(v); })
        .Field<int>("layoutPriority", [](LayoutElement& e, int v) { e.SetLayoutPriority(v); });

    {
        // The helper takes the builder by non-const reference, so it needs a named variable here
        // instead of one unbroken chain. The braces end its scope and let the next block reuse b
        // for a builder of another type.
        auto b = r.Register<Image>("Image");
        GraphicFields(b);
        b.Field<std::string>("sprite", [](Image& i, const std::string& n) { i.SetSpriteByName(n); })
            .Enum<Image::Type>("imageType",
                               {{"simple", Image::Type::Simple}, {"sliced", Image::Type::Sliced}},
                               [](Image& i, Image::Type t) { i.SetType(t); })
            .Field<bool>("nativeSize", [](Image& i, bool v) { i.SetNativeSizeOnWake(v); });
    }
    {
        auto b = r.Register<RawImage>("RawImage");
        GraphicFields(b);
        // This key takes a name from the sprite store, not a file path, and uses the texture
        // behind that sprite.
        b.Field<std::string>("texture", [](RawImage& i, const std::string& n) {
            auto s = SpriteStore::Default().Get(n);
            // When the store has nothing under the name, the texture is set to null instead of
            // being left as it was, and no error is raised here.
            i.SetTexture(s ? s->TextureRef() : nullptr);
        });
    }
    {
        auto b = r.Register<Text>("Text");
        GraphicFields(b);
        // The two overflow keys both accept the word "overflow", but each has its own table, so
        // the word maps to HorizontalOverflow in one and to VerticalOverflow in the other.
        b.Field<std::string>("text", [](Text& t, const std::string& s) { t.SetText(s); })
            .Field<bool>("richText", [](Text& t, bool v) { t.SetRichText(v); })
            .Field<float>("fontSize", [](Text& t, float v) { t.SetFontSize(v); })
            .Field<bool>("bold", [](Text& t, bool v) { t.SetBold(v); })
            .Field<bool>("italic", [](Text& t, bool v) { t.SetItalic(v); })
            .Field<Alignment>("alignment", [](Text& t, Alignment a) { t.SetAlignment(a); })
            .Enum<HorizontalOverflow>(
                "horizontalOverflow",
                {{"wrap", HorizontalOverflow::Wrap}, {"overflow", HorizontalOverflow::Overflow}},
                [](Text& t, HorizontalOverflow o) { t.SetHorizontalOverflow(o); })
            .Enum<VerticalOverflow>("verticalOverflow",
                                    {{"truncate", VerticalOverflow::Truncate},
                                     {"overflow", VerticalOverflow::Overflow}},
                                    [](Text& t, VerticalOverflow o) { t.SetVerticalOverflow(o); })
            .Field<bool>("upperCase", [](Text& t, bool v) { t.SetUpperCase(v); });
    }
    r.Register<Button>("Button").Field<bool>("interactable",
                                             [](Button& b, bool v) { b.SetInteractable(v); });
    // The initial state goes through the setter without notification, so that loading a layout
    // isn't taken for a user's switch. The type given to RefTo is what the setter receives:
    // "graphic" wants a whole SceneObject, not a Graphic component, while "group" wants the
    // ToggleGroup itself.
    r.Register<Toggle>("Toggle")
        .Field<bool>("isOn", [](Toggle& t, bool v) { t.SetIsOnWithoutNotify(v); })
        .Field<bool>("interactable", [](Toggle& t, bool v) { t.SetInteractable(v); })
        .RefTo<ToggleGroup>("group", [](Toggle& t, ToggleGroup* g) { t.SetGroup(g); })
        .RefTo<SceneObject>("graphic", [](Toggle& t, SceneObject* o) { t.SetGraphic(o); });
    r.Register<ToggleGroup>("ToggleGroup")
        .Field<bool>("allowSwitchOff", [](ToggleGroup& g, bool v) { g.SetAllowSwitchOff(v); });
    // Member takes a pointer to the class member instead of a setter, so no code of the component
    // runs through a lambda here. These keys are capitalised like the members they bind.
    r.Register<UIItemValue>("UIItemValue")
        .Member("Key", &UIItemValue::Key)
        .Member("Value", &UIItemValue::Value);
    // The indicator goes through Ref because it refers to something else in the scene, where the
    // other members hold plain values. Ref is to RefTo as Member is to Field: it binds a member
    // directly and needs no setter.
    r.Register<UISwitcher>("UISwitcher")
        .Member("Interactable", &UISwitcher::Interactable)
        .Member("Checked", &UISwitcher::Checked)
        .Ref("Indicator", &UISwitcher::Indicator)
        .Member("SpriteOn", &UISwitcher::SpriteOn)
        .Member("SpriteOff", &UISwitcher::SpriteOff);
    // The starting value uses the silent setter, for the same reason as the toggle's state. In the
    // rect setters, r is the referenced RectTransform and hides the registry of the same name.
    r.Register<Slider>("Slider")
        .Field<float>("minValue", [](Slider& s, float v) { s.SetMinValue(v); })
        .Field<float>("maxValue", [](Slider& s, float v) { s.SetMaxValue(v); })
        .Field<float>("value", [](Slider& s, float v) { s.SetValueSilently(v); })
        .Field<bool>("wholeNumbers", [](Slider& s, bool v) { s.SetWholeNumbers(v); })
        .Field<bool>("interactable", [](Slider& s, bool v) { s.SetInteractable(v); })
        .Enum<SliderDirection>("direction", kDirections,
                               [](Slider& s, SliderDirection d) { s.SetDirection(d); })
        .RefTo<RectTransform>("fillRect", [](Slider& s, RectTransform* r) { s.SetFillRect(r); })
        .RefTo<RectTransform>("handleRect",
                              [](Slider& s, RectTransform* r) { s.SetHandleRect(r); });
    // Takes its direction words from the same list as Slider, so a new direction added there
    // becomes valid for both and has to be supported by both.
    r.Register<Scrollbar>("Scrollbar")
        .Field<float>("value", [](Scrollbar& s, float v) { s.SetValueWithoutNotify(v); })
        .Field<float>("size", [](Scrollbar& s, float v) { s.SetSize(v); })
        .Field<int>("numberOfSteps", [](Scrollbar& s, int v) { s.SetNumberOfSteps(v); })
        .Field<bool>("interactable", [](Scrollbar& s, bool v) { s.SetInteractable(v); })
        .Enum<SliderDirection>("direction", kDirections,
                               [](Scrollbar& s, SliderDirection d) { s.SetDirection(d); })
        .RefTo<RectTransform>("handleRect",
                              [](Scrollbar& s, RectTransform* r) { s.SetHandleRect(r); });
    // The content, viewport and scrollbars are separate objects with components of their own, so
    // they are given by reference and not as nested values. Each scrollbar reference is typed, so
    // the setter gets a Scrollbar and needs no cast.
    r.Register<ScrollRect>("ScrollRect")
        .RefTo<RectTransform>("content", [](ScrollRect& s, RectTransform* r) { s.SetContent(r); })
        .RefTo<RectTransform>("viewport", [](ScrollRect& s, RectTransform* r) { s.SetViewport(r); })
        .Field<bool>("horizontal", [](ScrollRect& s, bool v) { s.SetHorizontal(v); })
        .Field<bool>("vertical", [](ScrollRect& s, bool v) { s.SetVertical(v); })
        .Field<bool>("inertia", [](ScrollRect& s, bool v) { s.SetInertia(v); })
        .Field<float>("decelerationRate", [](ScrollRect& s, float v) { s.SetDecelerationRate(v); })
        .Field<float>("elasticity", [](ScrollRect& s, float v) { s.SetElasticity(v); })
        .Enum<ScrollRect::Movement>(
            "movementType",
            {{"elastic", ScrollRect::Movement::Elastic},
             {"clamped", ScrollRect::Movement::Clamped},
             {"unrestricted", ScrollRect::Movement::Unrestricted}},
            [](ScrollRect& s, ScrollRect::Movement m) { s.SetMovementType(m); })
        .RefTo<Scrollbar>("horizontalScrollbar",
                          [](ScrollRect& s, Scrollbar* b) { s.SetHorizontalScrollbar(b); })
        .RefTo<Scrollbar>("verticalScrollbar",
                          [](ScrollRect& s, Scrollbar* b) { s.SetVerticalScrollbar(b); });
    // The text and the placeholder are drawn by two Text components that the field only refers to;
    // their font and colour are set through the keys of Text. The "text" key sets the field's own
    // content, without notifying.
    r.Register<InputField>("InputField")
        .Field<std::string>("text",
                            [](InputField& f, const std::string& t) { f.SetTextWithoutNotify(t); })
        .RefTo<Text>("textComponent", [](InputField& f, Text* t) { f.SetTextComponent(t); })
        .RefTo<Text>("placeholder", [](InputField& f, Text* t) { f.SetPlaceholder(t); })
        .Field<int>("characterLimit", [](InputField& f, int v) { f.SetCharacterLimit(v); })
        .Enum<InputField::ContentType>(
            "contentType",
            {{"standard", InputField::ContentType::Standard},
             {"password", InputField::ContentType::Password}},
            [](InputField& f, InputField::ContentType t) { f.SetContentType(t); })
        .Field<bool>("interactable", [](InputField& f, bool v) { f.SetInteractable(v); })
        .Field<bool>("showText", [](InputField& f, bool v) { f.SetShowText(v); });
    {
        // Both stacking groups must keep the setters that StackFields calls, since a missing one
        // in either class stops the template from compiling.
        auto b = r.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
        StackFields(b);
    }
    {
        auto b = r.Register<VerticalLayoutGroup>("VerticalLayoutGroup");
        StackFields(b);
    }
    {
        auto b = r.Register<GridLayoutGroup>("GridLayoutGroup");
        GroupFields(b);
        // Here "spacing" has a different type than in the stacking groups. That causes no clash,
        // because keys are added to the builder of one component type.
        b.Field<Vector2>("cellSize", [](GridLayoutGroup& g, Vector2 v) { g.SetCellSize(v); })
            .Field<Vector2>("spacing", [](GridLayoutGroup& g, Vector2 v) { g.SetSpacing(v); })
            .Enum<GridLayoutGroup::Constraint>(
                "constraint",
                {{"flexible", GridLayoutGroup::Constraint::Flexible},
                 {"fixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                 {"fixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}},
                [](GridLayoutGroup& g, GridLayoutGroup::Constraint c) { g.SetConstraint(c); })
            .Field<int>("constraintCount",
                        [](GridLayoutGroup& g, int n) { g.SetConstraintCount(n); });
    }
    // Each of these setters also marks the object's layout dirty once the component has an object,
    // so a layout that gives both keys marks it twice and neither depends on the other.
    r.Register<ContentSizeFitter>("ContentSizeFitter")
        .Enum<ContentSizeFitter::Fit>(
            "horizontalFit", kFits,
            [](ContentSizeFitter& f, ContentSizeFitter::Fit v) { f.SetHorizontalFit(v); })
        .Enum<ContentSizeFitter::Fit>(
            "verticalFit", kFits,
            [](ContentSizeFitter& f, ContentSizeFitter::Fit v) { f.SetVerticalFit(v); });
    // The row template and the pull indicator are scene objects that the layout builds like any
    // other and the list then refers to.
    r.Register<RecyclingList>("RecyclingList")
        .RefTo<SceneObject>("template", [](RecyclingList& l, SceneObject* o) { l.SetTemplate(o); })
        .Field<float>("defaultRowHeight",
                      [](RecyclingList& l, float h) { l.SetDefaultRowHeight(h); })
        .RefTo<SceneObject>("pullIndicator",
                            [](RecyclingList& l, SceneObject* o) { l.SetPullIndicator(o); })
        .Field<float>("pullThreshold", [](RecyclingList& l, float px) { l.SetPullThreshold(px); });
    // Has no keys, but must be registered for a layout to name it.
    r.Register<RecyclingRow>("RecyclingRow");
    r.Register<Mask>("Mask").Field<bool>("showMaskGraphic",
                                         [](Mask& m, bool v) { m.SetShowMaskGraphic(v); });
    r.Register<Animator>("Animator")
        .Field<std::string>("defaultState",
                            [](Animator& a, const std::string& s) { a.SetDefaultState(s); })
        .Raw("states", [](Animator& a, const nlohmann::json& v, std::string& error) {
            // The comma operator sets the message first and then returns false.
            if (!v.is_array()) return error = "expects a list of {\"name\", \"length\"}", false;
            // Collected in a local list first, so one bad entry leaves the animator's states as
            // they were. With lengths 0.5 and -1, the first is gathered, the second fails, and
            // SetStates is never reached.
            std::vector<Animator::State> states;
            for (const auto& s : v) {
                // The order of these tests matters: on a const JSON object, reading a key that is
                // absent is undefined, so contains has to come before each lookup. A length of 0
                // passes, but a number written as a string doesn't.
                if (!s.is_object() || !s.contains("name") || !s["name"].is_string() ||
                    !s.contains("length") || !s["length"].is_number() ||
                    s["length"].get<double>() < 0)
                    return error = "a state needs a \"name\" and a \"length\" of 0 or more", false;
                states.push_back({s["name"].get<std::string>(), s["length"].get<float>()});
            }
            // An empty list gets here too and replaces the states with none.
            a.SetStates(std::move(states));
            return true;
        });
}

}  // namespace kolvar::engine
