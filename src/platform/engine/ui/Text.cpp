#include "platform/engine/ui/Text.h"

#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/services/TurkishCulture.h"
#include "platform/engine/ui/RichText.h"

namespace kolvar::engine {

void Text::SetText(std::string_view text) {
    if (text == settings_.text) return;
    settings_.text.assign(text);
    Dirty();
}

void Text::Dirty() {
    if (Object()) Object()->Rect().MarkLayoutDirty();
}

const TextSettings& Text::Current() const {
    // Filled in place (the strings keep their storage), so that laying out and drawing a steady
    // text allocates nothing. Texts live on the main thread; the result is read before the next
    // call.
    static thread_local TextSettings current;
    current = settings_;
    current.colour = colour_;
    if (Object()) {
        Vector2 size = Object()->Rect().Size();
        current.width = size.x;
        current.height = size.y;
    }
    return current;
}

const TextLayoutResult& Text::Layout() const {
    return TextLayoutEngine::Default().Layout(Current());
}

std::string Text::VisibleText() const {
    std::string v = settings_.richText ? RichTextVisible(settings_.text) : settings_.text;
    return settings_.upperCase ? TurkishUpper(v) : v;
}

float Text::PreferredWidth() const {
    return TextLayoutEngine::Default().PreferredWidth(Current());
}
float Text::PreferredHeight() const {
    return TextLayoutEngine::Default().PreferredHeight(Current());
}

}  // namespace kolvar::engine
