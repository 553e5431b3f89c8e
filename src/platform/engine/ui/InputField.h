#pragma once
// A single-line text entry. While focused it takes the frame's typed text, Backspace and Return
// (or keypad Enter, or submit) from the input state; a native text box placed over it takes over
// instead when attached (SetNativeInputActive). The placeholder shows while the text is empty;
// password fields show one "*" per character; a character limit (0 = none) counts code points.

#include <string>

#include "platform/engine/Vector.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/UiEvent.h"

namespace kolvar::engine {

class Text;

class InputField : public Cloneable<InputField, Selectable>, public IPointerClickHandler {
public:
    enum class ContentType { Standard, Password };

    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;
    UiEvent<const std::string&> onSubmit;

    const std::string& GetText() const { return text_; }
    // Cut to the character limit; raises onValueChanged when it changes.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);

    int CharacterLimit() const { return limit_; }
    void SetCharacterLimit(int limit);
    ContentType GetContentType() const { return contentType_; }
    void SetContentType(ContentType t) {
        contentType_ = t;
        Refresh();
    }
    // Whether the text element shows the text (a native box over the field shows it instead).
    bool ShowText() const { return showText_; }
    void SetShowText(bool show) {
        showText_ = show;
        Refresh();
    }

    Text* TextComponent() const { return textComponent_.Get(); }
    void SetTextComponent(Text* text);
    Text* Placeholder() const { return placeholder_.Get(); }
    void SetPlaceholder(Text* text);

    bool IsFocused() const { return focused_; }
    void Focus();
    // Ends editing: onEndEdit with the text.
    void Unfocus();
    // What Return does: onSubmit, then onEndEdit, and the field loses focus.
    void Submit();

    // A native box handles typing; the field ignores the keyboard meanwhile.
    void SetNativeInputActive(bool active) { nativeInput_ = active; }
    bool NativeInputActive() const { return nativeInput_; }

    // Where a native box goes: the field's rectangle on the screen (pixels, origin bottom-left).
    engine::Rect ScreenRect() const;

    // The text as shown (masked for passwords).
    std::string DisplayText() const;

    void OnPointerClick(const PointerEventData& data) override;
    void RemapReferences(const CopyMap& map) override;

    // Focused fields take the frame's keys; the input phase calls this.
    static InputField* FocusedField();

protected:
    void Awake() override { Refresh(); }
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Refresh();
    std::string Limited(std::string text) const;

    std::string text_;
    int limit_ = 0;
    ContentType contentType_ = ContentType::Standard;
    bool showText_ = true;
    bool focused_ = false;
    bool nativeInput_ = false;
    base::Handle<Text> textComponent_, placeholder_;
};

}  // namespace kolvar::engine
