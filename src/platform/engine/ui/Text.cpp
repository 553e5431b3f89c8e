#include "platform/engine/ui/Text.h"

#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/services/TurkishCulture.h"
#include "platform/engine/ui/RichText.h"

namespace kolvar::engine {

void Text::SetText(std::string text) {
    if (text == settings_.text) return;
    settings_.text = std::move(text);
    Dirty();
}

void Text::Dirty() {
    if (Object()) Object()->Rect().MarkLayoutDirty();
}

TextSettings Text::Current() const {
    TextSettings s = settings_;
    s.colour = colour_;
    if (Object()) {
        Vector2 size = Object()->Rect().Size();
        s.width = size.x;
        s.height = size.y;
    }
    return s;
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
