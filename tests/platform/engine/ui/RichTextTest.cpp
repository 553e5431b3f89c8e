/*
 * Checks how rich text markup becomes styled spans and which characters stay visible. One rule
 * runs through the cases: what isn't a well-formed, known tag remains literal text. Escaping keeps
 * typed text from being read as tags, and its output is parsed again here to prove that.
 */
#include <gtest/gtest.h>

#include "platform/engine/ui/RichText.h"

namespace kolvar::engine {
namespace {

struct VisibleCase {
    const char* markup;
    const char* visible;
};

class RichTextVisibleTest : public ::testing::TestWithParam<VisibleCase> {};

TEST_P(RichTextVisibleTest, ShowsTheCharactersAReaderSees) {
    EXPECT_EQ(RichTextVisible(GetParam().markup), GetParam().visible) << GetParam().markup;
}

// A rejected opening tag makes its closing tag literal too, since nothing is open to close: the
// four-digit colour case stays whole. Of two less-than signs in a row, only the second can start
// the tag. A sprite adds no visible characters, but without a name it is plain text.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextVisibleTest,
    ::testing::Values(
        VisibleCase{"plain", "plain"}, VisibleCase{"<b>hi</b>", "hi"},
        VisibleCase{"< b>hi< /b>", "< b>hi< /b>"},  // a blank after "<" is never a tag
        VisibleCase{"<color=#ff0000>red</color>", "red"},
        VisibleCase{"<color=\"#FF000080\">red</color>", "red"},
        VisibleCase{"<color=#ff00>x</color>", "<color=#ff00>x</color>"},  // bad colour
        VisibleCase{"<color=#gg0000>x</color>", "<color=#gg0000>x</color>"},
        VisibleCase{"<color=red>x</color>", "<color=red>x</color>"},
        VisibleCase{"<blink>x</blink>", "<blink>x</blink>"},                // unknown tags
        VisibleCase{"</b>x", "</b>x"},                                      // close without open
        VisibleCase{"<b>unclosed", "unclosed"}, VisibleCase{"a<b", "a<b"},  // no ">"
        VisibleCase{"<size=30>big</size>", "big"}, VisibleCase{"<size=\"30\">big</size>", "big"},
        VisibleCase{"<size=-3>x", "<size=-3>x"}, VisibleCase{"1 <3 you", "1 <3 you"},
        VisibleCase{"<<b>x</b>", "<x"},
        VisibleCase{"<sprite=\"EmojiTarvelin\" name=\"tq\">ok", "ok"},
        VisibleCase{"<sprite=\"EmojiTarvelin\">ok", "<sprite=\"EmojiTarvelin\">ok"}));

TEST(RichTextTest, SpansCarryNestedStylesAndCloseAtTheEnd) {
    // The colour closes while the bold inside it is still open, so tags needn't be closed in
    // reverse order.
    auto spans = ParseRichText("a<color=#00FF00>b<b>c</color>d");
    ASSERT_EQ(spans.size(), 4u);
    EXPECT_EQ(spans[0].text, "a");
    EXPECT_FALSE(spans[0].colour);
    EXPECT_EQ(spans[1].text, "b");
    EXPECT_EQ(spans[1].colour, Colour::FromBytes(0, 255, 0));
    EXPECT_FALSE(spans[1].bold);
    EXPECT_EQ(spans[2].text, "c");
    EXPECT_TRUE(spans[2].bold);
    EXPECT_EQ(spans[2].colour, Colour::FromBytes(0, 255, 0));
    EXPECT_EQ(spans[3].text, "d");  // colour closed, bold still open
    EXPECT_TRUE(spans[3].bold);
    EXPECT_FALSE(spans[3].colour);
}

TEST(RichTextTest, SizesAreClampedAndNest) {
    // 500 is cut to 200 and 0 raised to 1, unlike a negative size, which isn't a tag at all. A
    // closing tag brings back the enclosing size, here 200; after the outermost one no size is
    // set.
    auto spans = ParseRichText("<size=500>a<size=0>b</size>c</size>d");
    ASSERT_EQ(spans.size(), 4u);
    EXPECT_EQ(spans[0].size, 200.0f);
    EXPECT_EQ(spans[1].size, 1.0f);
    EXPECT_EQ(spans[2].size, 200.0f);
    EXPECT_FALSE(spans[3].size);
}

TEST(RichTextTest, SpriteGlyphTakesTheCurrentSize) {
    auto spans = ParseRichText("<size=40>x<sprite=\"EmojiTarvelin\" name=\"diamond\"></size>");
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[1].kind, RichSpan::Kind::Sprite);
    EXPECT_EQ(spans[1].spriteAsset, "EmojiTarvelin");
    EXPECT_EQ(spans[1].spriteName, "diamond");
    EXPECT_EQ(spans[1].size, 40.0f);
}

TEST(RichTextTest, OverlongTagIsLiteral) {
    std::string tag = "<color=\"#ff0000" + std::string(130, ' ') + "\">";
    EXPECT_EQ(RichTextVisible(tag + "x"), tag + "x");
}

TEST(RichTextTest, EscapedUserTextNeverOpensATag) {
    for (const char* typed :
         {"<b>hi</b>", "<color=#ff0000>x", "<sprite=\"EmojiTarvelin\" name=\"tq\">", "<<<"}) {
        std::string escaped = EscapeRichText(typed);
        EXPECT_EQ(RichTextVisible(escaped), typed) << typed;
        // Equal visible text would not reveal a style or sprite that had slipped in, so the spans
        // are checked as well.
        for (const RichSpan& s : ParseRichText(escaped)) {
            EXPECT_EQ(s.kind, RichSpan::Kind::Text);
            EXPECT_FALSE(s.bold || s.colour);
        }
    }
    EXPECT_EQ(EscapeRichText("<b>hi</b>"), "<\u200Bb>hi<\u200B/b>");
    // Escaped text inside the sender's own markup keeps that markup's style.
    auto spans = ParseRichText("<color=#00ff00>" + EscapeRichText("<3 <b>") + "</color>");
    // Dropping the zero-width spaces must not split the text, hence a single span.
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].text, "<3 <b>");
    EXPECT_TRUE(spans[0].colour);
}

TEST(RichTextTest, IsValidColourAcceptsOnlyTheTwoForms) {
    // Valid is a hash sign with six or eight hex digits in either case. The quotes a tag may put
    // around its colour are not part of it.
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {{"#ff0000", true},     {"#FF0000AA", true}, {"#Ff00aA", true},
                 {"ff0000", false},     {"#ff000", false},   {"#ff00000", false},
                 {"#ff0000aaa", false}, {"#gg0000", false},  {"\"#ff0000\"", false},
                 {"", false},           {"#ff0000 ", false}, {"red", false}};
    for (const Case& c : cases) EXPECT_EQ(IsValidColour(c.text), c.valid) << c.text;
    // The fourth pair is alpha: hex 80 is 128, scaled by 255.
    EXPECT_EQ(ParseColour("#FF000080")->a, 128 / 255.0f);
}

}  // namespace
}  // namespace kolvar::engine
