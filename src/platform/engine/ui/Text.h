#pragma once
// A text element: plain or rich text in its rectangle, with font size, bold, italic, alignment,
// wrapping and overflow, and Turkish capitals on request. Preferred sizes come from the text
// layout (the renderer's font metrics when attached). Changes mark the layout dirty.

#include <string>
#include <string_view>

#include "platform/engine/ILayoutElement.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/TextLayout.h"

namespace kolvar::engine {

class Text : public Cloneable<Text, Graphic>, public ILayoutElement {
public:
    Text() { colour_ = Colour::Black(); }

    const std::string& GetText() const { return settings_.text; }
    // Into the text's own storage, so that a pooled row taking another record's text allocates
    // only when that text is longer than any it held.
    void SetText(std::string_view text);
    bool RichText() const { return settings_.richText; }
    void SetRichText(bool rich) {
        Change([&] { settings_.richText = rich; });
    }
    float FontSize() const { return settings_.style.size; }
    void SetFontSize(float size) {
        Change([&] { settings_.style.size = size > 0 ? size : 1; });
    }
    bool Bold() const { return settings_.style.bold; }
    void SetBold(bool b) {
        Change([&] { settings_.style.bold = b; });
    }
    bool Italic() const { return settings_.style.italic; }
    void SetItalic(bool i) {
        Change([&] { settings_.style.italic = i; });
    }
    Alignment GetAlignment() const { return settings_.alignment; }
    void SetAlignment(Alignment a) {
        Change([&] { settings_.alignment = a; });
    }
    HorizontalOverflow GetHorizontalOverflow() const { return settings_.horizontal; }
    void SetHorizontalOverflow(HorizontalOverflow o) {
        Change([&] { settings_.horizontal = o; });
    }
    VerticalOverflow GetVerticalOverflow() const { return settings_.vertical; }
    void SetVerticalOverflow(VerticalOverflow o) {
        Change([&] { settings_.vertical = o; });
    }
    bool UpperCase() const { return settings_.upperCase; }
    void SetUpperCase(bool u) {
        Change([&] { settings_.upperCase = u; });
    }

    // The text as laid out in the current rectangle (cached while nothing changes).
    const TextLayoutResult& Layout() const;
    // What a reader sees: tags removed, capitals applied.
    std::string VisibleText() const;

    float PreferredWidth() const override;
    float PreferredHeight() const override;

private:
    template <typename F>
    void Change(F&& f) {
        f();
        Dirty();
    }
    void Dirty();
    const TextSettings& Current() const;

    TextSettings settings_;
};

}  // namespace kolvar::engine
