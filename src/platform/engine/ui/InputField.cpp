/*
 * Edits one line of text and shows it through linked text elements. Typing, Backspace and a new
 * limit go through SetText, which cuts, stores, refreshes the display and then notifies. One
 * process-wide handle names the focused field, so taking focus first ends editing in the previous
 * holder. While focused, Update applies the frame's key events from InputState.
 */
#include "platform/engine/ui/InputField.h"

#include "platform/engine/CopyMap.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/services/TurkishCulture.h"
#include "platform/engine/ui/InputState.h"
#include "platform/engine/ui/Text.h"

namespace kolvar::engine {
namespace {
base::Handle<InputField>& FocusHandle() {
    static base::Handle<InputField> focused;
    return focused;
}
}  // namespace

InputField* InputField::FocusedField() {
    return FocusHandle().Get();
}

std::string InputField::Limited(std::string text) const {
    if (limit_ > 0 && CodePointCount(text) > size_t(limit_))
        return std::string(CutToCodePoints(text, size_t(limit_)));
    return text;
}

void InputField::SetText(std::string text) {
    text = Limited(std::move(text));
    // With a limit of 3 and the text "abc", typing "d" is cut back to "abc" and stops here, so
    // listeners hear nothing.
    if (text == text_) return;
    text_ = std::move(text);
    Refresh();
    onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(std::string text) {
    text_ = Limited(std::move(text));
    Refresh();
}

void InputField::SetCharacterLimit(int limit) {
    limit_ = limit < 0 ? 0 : limit;
    // Sends the current text through SetText again: a lower limit cuts it and notifies, otherwise
    // nothing changes.
    SetText(text_);
}

void InputField::SetTextComponent(Text* text) {
    textComponent_ = base::MakeHandle(text);
    Refresh();
}

void InputField::SetPlaceholder(Text* text) {
    placeholder_ = base::MakeHandle(text);
    Refresh();
}

engine::Rect InputField::ScreenRect() const {
    return Object() ? Object()->Rect().WorldBounds() : engine::Rect{};
}

std::string InputField::DisplayText() const {
    if (contentType_ == ContentType::Password) return std::string(CodePointCount(text_), '*');
    return text_;
}

void InputField::Refresh() {
    if (Text* t = textComponent_.Get()) {
        // Typed text is shown as typed, never as markup.
        t->SetRichText(false);
        t->SetText(showText_ ? DisplayText() : std::string());
    }
    if (Text* p = placeholder_.Get()) {
        if (p->Object()) p->Object()->SetActive(text_.empty());
    }
}

void InputField::Focus() {
    if (!IsInteractable() || focused_) return;
    // The other field's onEndEdit runs before this one counts as focused.
    if (InputField* other = FocusedField(); other && other != this) other->Unfocus();
    focused_ = true;
    FocusHandle() = HandleOf<InputField>(this);
}

void InputField::Unfocus() {
    if (!focused_) return;
    // Cleared before onEndEdit, so a listener that calls Unfocus again returns at once instead of
    // recursing.
    focused_ = false;
    if (FocusHandle().Get() == this) FocusHandle() = {};
    onEndEdit.Invoke(text_);
}

void InputField::Submit() {
    // Listeners run before focus is dropped; if one unfocuses the field, the call below does
    // nothing and onEndEdit is raised once.
    onSubmit.Invoke(text_);
    Unfocus();
}

void InputField::OnPointerClick(const PointerEventData&) {
    Focus();
}

void InputField::Update() {
    if (!focused_ || nativeInput_) return;
    // A field made non-interactable while being edited gives up its focus here, still raising
    // onEndEdit.
    if (!IsInteractable()) {
        Unfocus();
        return;
    }
    // Replays the frame's keys in order; Return ends the frame's editing.
    for (const InputEvent& e : InputState::Current().KeyEvents()) {
        if (e.type == InputEvent::Type::Text) {
            std::string add;
            for (char c : e.text)
                if (c != '\n' && c != '\r') add.push_back(c);
            if (!add.empty()) SetText(text_ + add);
        } else if (e.key == Key::Backspace) {
            size_t n = CodePointCount(text_);
            // Removes a whole code point, not a byte: "aé" holds two, so cutting to one leaves
            // "a".
            if (n > 0) SetText(std::string(CutToCodePoints(text_, n - 1)));
        } else if (e.key == Key::Return || e.key == Key::KeypadEnter || e.key == Key::Submit) {
            Submit();
            return;
        }
    }
}

void InputField::OnDisable() {
    // Destruction drops the focus quietly: listeners may already be gone.
    if (IsDestroying() || (Object() && Object()->IsDestroying())) {
        focused_ = false;
        if (FocusHandle().Get() == this) FocusHandle() = {};
        return;
    }
    Unfocus();
}

void InputField::OnDestroy() {
    if (FocusHandle().Get() == this) FocusHandle() = {};
}

void InputField::RemapReferences(const CopyMap& map) {
    map.RemapInPlace(textComponent_);
    map.RemapInPlace(placeholder_);
}

}  // namespace kolvar::engine
